/*
 * Reads or rewrites the controller's throttle table and sensor type. Reading gathers the sensor
 * code, the table and the recognised curve in a ThrottleReading, which is printed once complete.
 * Writing checks the permission for a sensor change, then sends the table and last the type.
 * Cancelling either one ends in an Interrupted error, and for a write that error tells how far the
 * table got.
 */
#include "throttlecommands.h"

#include "clierror.h"
#include "link/zelexception.h"
#include "model/curvelist.h"
#include "model/throttlesensor.h"
#include "model/throttletable.h"
#include "tableprogress.h"
#include "throttleformat.h"

namespace {

// lastDone: the last entry written and confirmed, -1 for none. perhaps: the
// entry after it went out but was not confirmed.
[[noreturn]] void InterruptedWrite(int lastDone, bool perhaps)
{
    // With lastDone 41 and perhaps set, the text reads "throttle table entries 0-41 rewritten,
    // entry 42 perhaps"; with -1 it names entry 0 as the doubtful one.
    std::string text = lastDone < 0
                           ? std::string("no throttle table entry rewritten")
                           : "throttle table entries 0-" + std::to_string(lastDone) + " rewritten";
    if (perhaps)
        text += ", entry " + std::to_string(lastDone + 1) + " perhaps";
    throw CCliError(ExitCode::Interrupted, "interrupted: " + text + ", the rest as they were");
}

} // namespace

void RunThrottle(const ThrottleArguments& arguments, const CommandContext& context)
{
    CLink& link = context.Link();
    ThrottleReading reading;
    reading.sensorCode = ThrottleSensor(link).ReadType();

    CurveList curves;
    TableProgress progress(context, "Reading throttle table");
    // Stays false both when Read returns false and when a cancelled wait throws, so the two cases
    // share one error below.
    bool complete = false;
    try {
        complete = ThrottleTable(link).Read(curves, &progress);
    } catch (const CCancelledException&) {
    }
    if (!complete)
        throw CCliError(ExitCode::Interrupted, "interrupted while reading the throttle table");
    progress.Finish();
    reading.curve = curves.Recognise().Name();
    reading.table = curves.Custom().Values();

    context.out << (arguments.json ? ThrottleJson(reading, arguments.table)
                                   : ThrottleText(reading, arguments.table));
}

void RunThrottleWrite(const ThrottleWriteArguments& arguments, const CommandContext& context)
{
    CLink& link = context.Link();
    ThrottleSensor sensor(link);
    if (arguments.sensor && !sensor.ReadTypeMayChange())
        throw CCliError::Usage("--sensor: this controller does not let the sensor type be "
                               "changed (bit 0 of EEPROM 23 is clear)");

    const CurveList curves;
    // The name must be one that the list finds, because the result is dereferenced below.
    const ThrottleCurve* curve = curves.Find(arguments.curve);
    TableProgress progress(context, "Writing throttle table");
    ThrottleTable table(link);
    try {
        // A false return is a stop at a progress point, so the last reported entry is the last one
        // done. An exception can come between such points, so the handler asks the table for its
        // count; the last index is one less.
        if (!table.Write(*curve, &progress))
            InterruptedWrite(progress.LastEntry(), false);
    } catch (const CCancelledException&) {
        // The entry in hand was sent but not confirmed.
        InterruptedWrite(table.EntriesDone() - 1, true);
    }
    progress.Finish();

    std::string text;
    // The type follows the complete table, so an interrupted table write leaves the sensor type
    // untouched.
    if (arguments.sensor) {
        sensor.WriteType(*arguments.sensor);
        text += SensorLine(*arguments.sensor);
    }
    context.out << text + "curve " + curve->Name() + "\n";
}
