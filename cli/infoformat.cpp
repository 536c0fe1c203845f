#include "cli/infoformat.h"

#include "cli/setting.h"
#include "model/numbertext.h"
#include "model/switchbyte.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

const char* YesNo(bool yes)
{
    return yes ? "yes" : "no";
}

} // namespace

std::string ParameterLine(const Parameter& parameter, uint16_t stored, uint16_t position,
                          const ModelInfo& model)
{
    std::string line = std::string(ParameterName(parameter.Id())) + " " + std::to_string(stored) +
                       " " + parameter.LabelText(position, model);
    // A parameter without a unit gets neither the word nor the space before it, so the line ends
    // right after the label.
    if (*parameter.Unit())
        line += std::string(" ") + parameter.Unit();
    return line + "\n";
}

std::string SwitchLine(const char* name, bool on)
{
    return std::string(name) + " " + OnOff(on) + "\n";
}

std::string InfoText(const ControlPanelSnapshot& info)
{
    const ModelInfo& model = info.Model();
    std::string text = "model " + std::to_string(*info.modelCode) + " " + model.Name() + "\n";
    for (const std::optional<ParameterReading>& r : info.parameters)
        text += ParameterLine(GetParameter(r->id), r->stored, r->position, model);
    const Switches switches = info.GetSwitches();
    text += "switch-byte " + std::to_string(*info.switchByte) + "\n";
    text += SwitchLine(kHighPedalDisableName, switches.highPedalDisable);
    text += SwitchLine(kPlugBrakeName, switches.plugBrake);
    text += std::string(kHighPedalDisableName) + "-changeable " +
            YesNo(info.HighPedalDisableMayChange()) + "\n";
    return text;
}

std::string InfoJson(const ControlPanelSnapshot& info)
{
    const ModelInfo& model = info.Model();
    nlohmann::ordered_json json;
    json["model"] = {{"code", *info.modelCode}, {"name", model.Name()}};
    for (const std::optional<ParameterReading>& reading : info.parameters) {
        const ParameterReading& r = *reading;
        const Parameter& parameter = GetParameter(r.id);
        nlohmann::ordered_json entry;
        entry["stored"] = r.stored;
        // The number the text shows, so that both forms agree to the digit.
        const std::string shown = parameter.LabelText(r.position, model);
        if (parameter.IsThreshold())
            entry["shown"] = FixedTextValue(shown);
        else
            entry["shown"] = r.position;
        entry["unit"] = parameter.Unit();
        json[ParameterName(r.id)] = entry;
    }
    const Switches switches = info.GetSwitches();
    json["switch-byte"] = *info.switchByte;
    json[kHighPedalDisableName] = switches.highPedalDisable;
    json[kPlugBrakeName] = switches.plugBrake;
    json[std::string(kHighPedalDisableName) + "-changeable"] = info.HighPedalDisableMayChange();
    return json.dump() + "\n";
}
