#include "throttlecommands.h"

#include "clierror.h"
#include "model/curvelist.h"
#include "model/throttlesensor.h"
#include "model/throttletable.h"
#include "progressbar.h"
#include "throttleformat.h"

std::string RunThrottle(const CommandContext& context)
{
    ThrottleReading reading;
    reading.sensorCode = ThrottleSensor(context.link).ReadType();

    CurveList curves;
    CProgressBar bar(context.progressTerminal, context.interrupted, "Reading throttle table");
    if (!ThrottleTable(context.link).Read(curves, &bar))
        throw CCliError(ExitCode::Interrupted, "interrupted while reading the throttle table");
    bar.Finish();
    reading.curve = curves.Recognise().Name();
    reading.table = curves.Custom().Values();

    const Invocation& inv = context.invocation;
    return inv.json ? ThrottleJson(reading, inv.table) : ThrottleText(reading, inv.table);
}

std::string RunThrottleWrite(const CommandContext& context)
{
    const Invocation& inv = context.invocation;
    ThrottleSensor sensor(context.link);
    if (inv.sensor && !sensor.ReadTypeMayChange())
        throw CCliError::Usage("--sensor: this controller does not let the sensor type be "
                               "changed (bit 0 of EEPROM 23 is clear)");

    const CurveList curves;
    const ThrottleCurve* curve = curves.Find(inv.curve);
    CProgressBar bar(context.progressTerminal, context.interrupted, "Writing throttle table");
    if (!ThrottleTable(context.link).Write(*curve, &bar))
        throw CCliError(ExitCode::Interrupted, "interrupted: throttle table entries 0-" +
                                                   std::to_string(bar.LastEntry()) +
                                                   " rewritten, the rest as they were");
    bar.Finish();

    std::string text;
    if (inv.sensor) {
        sensor.WriteType(*inv.sensor);
        text += SensorLine(*inv.sensor);
    }
    return text + "curve " + curve->Name() + "\n";
}
