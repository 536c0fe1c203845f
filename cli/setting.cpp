/*
 * Holds the fixed table of names that the set command accepts and answers lookups by name or by
 * parameter from it.
 */
#include "setting.h"

namespace {

// The order matters: ParameterName uses a ParameterId as the row index, so moving one of the first
// six rows would pair parameters with wrong names. In the two switch rows the ParameterId is a
// filler.
constexpr std::array<Setting, kSettingCount> kSettings = {{
    {"max-current", SettingKind::Parameter, ParameterId::MaxOutputCurrent},
    {"under-voltage", SettingKind::Parameter, ParameterId::UnderVoltage},
    {"over-voltage", SettingKind::Parameter, ParameterId::OverVoltage},
    {"throttle-up", SettingKind::Parameter, ParameterId::ThrottleUpRate},
    {"throttle-down", SettingKind::Parameter, ParameterId::ThrottleDownRate},
    {"brake-current", SettingKind::Parameter, ParameterId::BrakeCurrent},
    {"high-pedal-disable", SettingKind::HighPedalDisable, ParameterId::MaxOutputCurrent},
    {"plug-brake", SettingKind::PlugBrake, ParameterId::MaxOutputCurrent},
}};

} // namespace

const std::array<Setting, kSettingCount>& Settings()
{
    return kSettings;
}

const Setting* FindSetting(std::string_view name)
{
    for (const Setting& s : kSettings)
        if (name == s.name)
            return &s;
    return nullptr;
}

const char* ParameterName(ParameterId id)
{
    // The first six rows are the parameters in ParameterId order.
    return kSettings[static_cast<std::size_t>(id)].name;
}

std::string SettingChoices()
{
    std::string text;
    for (const Setting& s : kSettings)
        text += (text.empty() ? "" : ", ") + std::string(s.name);
    return text;
}
