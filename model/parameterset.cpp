/*
 * Builds a ParameterSet from a live controller and supplies the time and version texts stamped on
 * it. ReadParameterSet takes the Control Panel snapshot first, then the sensor type and, when
 * asked, the throttle table, all over the same link. Positions and the model row are worked out
 * from the stored codes at each call.
 */
#include "model/parameterset.h"

#include "platform/localtime.h"
#include "platform/programinfo.h"

#include "link/link.h"
#include "model/controlpanelsnapshot.h"
#include "model/curvelist.h"
#include "model/modeltable.h"
#include "model/throttlesensor.h"
#include "model/throttletable.h"

#include <cstdio>

uint16_t ParameterSet::Position(ParameterId id) const
{
    return GetParameter(id).Position(Stored(id), Model());
}

const ModelInfo& ParameterSet::Model() const
{
    return LookupModel(modelCode);
}

ParameterSet ReadParameterSet(CLink& link, bool withTable, ProgressSink* progress)
{
    ParameterSet set;
    set.time = LocalTimeText();
    set.toolVersion = ToolVersion();
    const ControlPanelSnapshot panel = ReadControlPanel(link);
    set.modelCode = panel.modelCode.value();
    set.modelName = panel.Model().Name();
    // Dereferenced without a test, so this relies on a returned snapshot holding every reading.
    for (const std::optional<ParameterReading>& reading : panel.parameters)
        set.stored[static_cast<std::size_t>(reading->id)] = reading->stored;
    set.switchByte = panel.switchByte.value();
    set.optionalInputsMayChange = panel.HighPedalDisableMayChange();
    set.sensorType = ThrottleSensor(link).ReadType();
    if (!withTable)
        return set;
    CurveList curves;
    // A false result is taken as a cancel; throwing keeps a set with half a table from reaching
    // the caller.
    if (!ThrottleTable(link).Read(curves, progress))
        throw CCancelledException();
    set.table = curves.Custom().Values();
    set.curveName = curves.Recognise().Name();
    return set;
}

std::string ToolVersion()
{
    return platform::ProjectVersion();
}

std::string LocalTimeText()
{
    const platform::LocalTime t = platform::LocalNow();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}
