/*
 * Reads the throttle sensor type and table for throttle, and writes a built-in curve for
 * throttle-write. Both commands first read the controller's table into the Custom curve of a
 * CurveList. The first then names the curve those values make; the second uses them as the base
 * for finding the entries to write. Results are printed only after all the work has succeeded.
 */
#include "cli/throttlecommands.h"

#include "cli/clierror.h"
#include "cli/curvename.h"
#include "cli/sensorname.h"
#include "cli/tableprogress.h"
#include "cli/throttleformat.h"
#include "link/zelexception.h"
#include "model/curvelist.h"
#include "model/throttlesensor.h"
#include "model/throttletable.h"

namespace {

// The controller's table into curves' "Custom", under the bar.
void ReadTable(CLink& link, const CommandContext& context, CurveList& curves)
{
    TableProgress progress(context, "Reading throttle table");
    // A false return is taken as a cancelled read and ends the command as interrupted, so callers
    // go on only with a complete table.
    if (!ThrottleTable(link).Read(curves, &progress))
        throw CCliError(ExitCode::Interrupted, "interrupted while reading the throttle table");
    progress.Finish();
}

} // namespace

void RunThrottle(const ThrottleArguments& arguments, const CommandContext& context)
{
    CLink& link = context.Link();
    ThrottleReading reading;
    reading.sensorCode = ThrottleSensor(link).ReadType();

    CurveList curves;
    ReadTable(link, context, curves);
    // Recognise judges the values ReadTable has just put into Custom, so it has to come after that
    // read.
    reading.curve = curves.Recognise().Name();
    reading.table = curves.Custom().Values();

    // The table is read in full even without --table, since the curve's name depends on it; the
    // flag only decides whether the values are printed.
    context.out << (arguments.json ? ThrottleJson(reading, arguments.table)
                                   : ThrottleText(reading, arguments.table));
}

// Works in a fixed order: check that the sensor type may change, read the table, write the
// differing entries, and set the sensor type last.
void RunThrottleWrite(const ThrottleWriteArguments& arguments, const CommandContext& context)
{
    CLink& link = context.Link();
    ThrottleSensor sensor(link);
    // Asked only with --sensor, and before anything is written, so a refusal leaves both table and
    // sensor type as they were.
    if (arguments.sensor && !sensor.ReadTypeMayChange())
        throw CCliError::Usage("--sensor: this controller does not let the sensor type be "
                               "changed (bit 0 of EEPROM 23 is clear)");

    // Only the entries that differ go out, so that a write cut short is
    // finished by the next one rather than started over.
    CurveList curves;
    ReadTable(link, context, curves);
    // Used below without a null check, so arguments.curve must be a name Find knows; the command's
    // reader stores only what WritableCurveName returned.
    const ThrottleCurve* curve = curves.Find(arguments.curve);
    TableProgress progress(context, "Writing throttle table");
    // The values just read are the base of the comparison. If 10 of the 256 entries differ from
    // the curve, only those 10 are sent.
    const ThrottleTable::Written written =
        ThrottleTable(link).WriteDiffering(*curve, curves.Custom().Values(), &progress);
    // Only Complete goes on. The two other ends throw, so neither the sensor type nor the result
    // lines follow a partial table.
    switch (written.end) {
    case ThrottleTable::Written::End::Complete: break;
    case ThrottleTable::Written::End::NotResponding: throw CZelException();
    // The message tells how far the write came; entries already written stay, and the next run
    // finds them equal and skips them.
    case ThrottleTable::Written::End::Cancelled:
        throw CCliError(ExitCode::Interrupted,
                        "interrupted: " + written.PartialText("throttle table "));
    }
    progress.Finish();

    std::string text;
    // Set after the table is complete, so a write cut short leaves the old sensor type in place.
    // Its line is still printed first, before the curve.
    if (arguments.sensor) {
        sensor.WriteType(*arguments.sensor);
        text += SensorLine(*arguments.sensor);
    }
    // The count is 0 when the table already held the curve, which is a success.
    context.out << text + "curve " + curve->Name() + "\n" + WrittenEntriesLine(written.entries);
}

const CommandDescriptor& ThrottleCommand()
{
    // Each option is bound to a member of ThrottleArguments, so RunThrottle finds the flags
    // already set.
    static const CommandDescriptor spec = MakeCommand<ThrottleArguments>({
        .name = "throttle",
        .arguments = "",
        .argumentCount = 0,
        .summary = "throttle sensor type and the curve the table holds",
        .options = {Switch("--table", "throttle: also the 256 table values",
                           &ThrottleArguments::table),
                    JsonOption(&ThrottleArguments::json)},
        .details =
            "Reads the throttle sensor type (EEPROM 22), the table address (EEPROM 0 and 1)\n"
            "and the 256 table entries, and names the curve they make.\n"
            "\n"
            "Output:\n"
            "  sensor CODE NAME    NAME 0-5k, 5k-0, 0-5V, ez-inductive, none or unknown\n"
            "  curve NAME          Linear, SCurve, Progressive, Inductive or Custom\n"
            "  --table  adds 256 lines: entry INDEX VALUE\n"
            "  --json   {\"sensor\":{\"code\":255,\"name\":\"0-5k\"},\"curve\":\"Linear\"}, "
            "with\n"
            "           --table also \"table\":[256 values]\n",
        .run = Done(RunThrottle),
    });
    return spec;
}

const CommandDescriptor& ThrottleWriteCommand()
{
    // The option and operand readers below refuse unknown names while the command line is parsed,
    // so RunThrottleWrite gets only names it can use.
    static const CommandDescriptor spec = MakeCommand<ThrottleWriteArguments>({
        .name = "throttle-write",
        .arguments = "CURVE",
        .argumentCount = 1,
        .summary = "write a built-in curve into the throttle table",
        .options = {Valued<ThrottleWriteArguments>(
            "--sensor", "TYPE", "throttle-write: also set the throttle sensor type",
            [](ThrottleWriteArguments& arguments, const std::string& value) {
                arguments.sensor = ParseSensor(value);
                // An empty sensor means that --sensor was not given. An unknown type must
                // therefore throw here, or the option would be silently ignored.
                if (!arguments.sensor)
                    throw CCliError::Usage("--sensor: unknown sensor type '" + value +
                                           "' (one of " + SensorChoices() + ")");
            })},
        .details = "Reads the throttle table and writes the entries where CURVE (Linear, SCurve,\n"
                   "Progressive or Inductive) differs, every word verified by read-back.\n"
                   "\n"
                   "  --sensor TYPE  then sets the sensor type: 0-5k (255), 5k-0 (0), 0-5V (1),\n"
                   "                 ez-inductive (2) or none (204), by name or code; refused\n"
                   "                 before any write when the controller does not let it change\n"
                   "\n"
                   "Output:\n"
                   "  sensor CODE NAME    with --sensor\n"
                   "  curve NAME\n"
                   "  written COUNT of 256 entries\n",
        .read =
            [](ThrottleWriteArguments& arguments, const std::vector<std::string>& words) {
                const std::optional<std::string> curve = WritableCurveName(words[0]);
                // Custom is a known name but not a writable one, so it gets its own message before
                // the general refusal.
                if (!curve && IsCustomCurveName(words[0]))
                    throw CCliError::Usage(
                        "throttle-write CURVE: Custom is never written (one of " +
                        WritableCurveChoices() + ")");
                if (!curve)
                    throw CCliError::Usage("throttle-write CURVE: unknown curve '" + words[0] +
                                           "' (one of " + WritableCurveChoices() + ")");
                // Stores the name as WritableCurveName returned it rather than the word typed,
                // since RunThrottleWrite looks the curve up by it.
                arguments.curve = *curve;
            },
        .run = Done(RunThrottleWrite),
    });
    return spec;
}
