#include "throttlecommands.h"

#include "clierror.h"
#include "link/zelexception.h"
#include "model/curvelist.h"
#include "model/throttlesensor.h"
#include "model/throttletable.h"
#include "tableprogress.h"
#include "throttleformat.h"

void RunThrottle(const ThrottleArguments& arguments, const CommandContext& context)
{
    CLink& link = context.Link();
    ThrottleReading reading;
    reading.sensorCode = ThrottleSensor(link).ReadType();

    CurveList curves;
    TableProgress progress(context, "Reading throttle table");
    if (!ThrottleTable(link).Read(curves, &progress))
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
    const ThrottleCurve* curve = curves.Find(arguments.curve);
    TableProgress progress(context, "Writing throttle table");
    const ThrottleTable::Written written = ThrottleTable(link).Write(*curve, &progress);
    switch (written.end) {
    case ThrottleTable::Written::End::Complete: break;
    case ThrottleTable::Written::End::NotResponding: throw CZelException();
    case ThrottleTable::Written::End::Cancelled:
        throw CCliError(ExitCode::Interrupted,
                        "interrupted: " + written.PartialText("throttle table "));
    }
    progress.Finish();

    std::string text;
    if (arguments.sensor) {
        sensor.WriteType(*arguments.sensor);
        text += SensorLine(*arguments.sensor);
    }
    context.out << text + "curve " + curve->Name() + "\n";
}
