/*
 * Lists the settings on which two parameter sets disagree and words each value for a person.
 * CompareParameterSets tests stored numbers and decoded switches, and calls the text functions
 * only for what differs. ShownValue and SensorTypeText also word the values in the parameter-set
 * file.
 */
#include "model/parametersetcompare.h"

#include "model/builtincurves.h"
#include "model/sensortype.h"
#include "model/switchbyte.h"
#include "model/throttletable.h"

namespace {

// Only a custom curve gets a count, and only when the other side has a table to count against. The
// set's own table is dereferenced then, so the caller must have checked that it is there.
std::string TableText(const ParameterSet& set, const ParameterSet& other)
{
    if (set.curveName != kCustomCurveName || !other.table)
        return set.curveName;
    return "Custom (" + std::to_string(ThrottleTable::DifferingEntries(*set.table, *other.table)) +
           " of 256 entries differ)";
}

} // namespace

std::string ShownValue(const ParameterSet& set, ParameterId id)
{
    const Parameter& parameter = GetParameter(id);
    std::string text = parameter.LabelText(set.Position(id), set.Model());
    if (*parameter.Unit() != '\0')
        text += std::string(" ") + parameter.Unit();
    return text;
}

std::string SensorTypeText(uint8_t code)
{
    const char* name = SensorTypeName(code);
    if (name == nullptr)
        return code == kSensorNone ? "none (204)" : "unknown (" + std::to_string(code) + ")";
    std::string text;
    for (const char* c = name; *c != '\0'; ++c)
        text += *c == '#' ? std::string("\u03a9") : std::string(1, *c);
    return text;
}

std::string SwitchText(bool on)
{
    return on ? "on" : "off";
}

std::vector<Difference> CompareParameterSets(const ParameterSet& controller,
                                             const ParameterSet& file)
{
    std::vector<Difference> differences;
    for (const Parameter& parameter : Parameters())
        if (controller.Stored(parameter.Id()) != file.Stored(parameter.Id()))
            differences.push_back({parameter.Label(), ShownValue(controller, parameter.Id()),
                                   ShownValue(file, parameter.Id())});

    const Switches ours = DecodeSwitchByte(controller.switchByte);
    const Switches theirs = DecodeSwitchByte(file.switchByte);
    if (ours.highPedalDisable != theirs.highPedalDisable)
        differences.push_back({"High Pedal Disable", SwitchText(ours.highPedalDisable),
                               SwitchText(theirs.highPedalDisable)});
    if (ours.plugBrake != theirs.plugBrake)
        differences.push_back(
            {"Plug Brake", SwitchText(ours.plugBrake), SwitchText(theirs.plugBrake)});

    if (controller.sensorType != file.sensorType)
        differences.push_back({kSensorTypeLabel, SensorTypeText(controller.sensorType),
                               SensorTypeText(file.sensorType)});

    // Two different custom tables share one name, so TableText adds the count: with 3 entries
    // changed, a side reads "Custom (3 of 256 entries differ)".
    if (controller.table && file.table && *controller.table != *file.table)
        differences.push_back(
            {kThrottleTableLabel, TableText(controller, file), TableText(file, controller)});
    return differences;
}
