/*
 * Builds the one table of names that set accepts, and serves lookups and the list of choices from
 * it.
 */
#include "cli/setting.h"

#include "model/parametertable.h"

namespace {

// Six parameters and two switches make 8; a parameter added without raising kSettingCount stops
// the build.
static_assert(kSettingCount == kParameterCount + 2);

// The parameters by the names of their own table, in its order, then the
// two switches.
std::array<Setting, kSettingCount> MakeSettings()
{
    std::array<Setting, kSettingCount> settings{};
    // The id is the index, so ids must run from 0 without gaps: a row left unfilled would keep a
    // null name, which FindSetting compares.
    for (const Parameter& parameter : Parameters())
        settings[static_cast<std::size_t>(parameter.Id())] = {
            parameter.CliName(), SettingKind::Parameter, parameter.Id()};
    settings[kParameterCount] = {kHighPedalDisableName, SettingKind::HighPedalDisable,
                                 ParameterId::MaxOutputCurrent};
    settings[kParameterCount + 1] = {kPlugBrakeName, SettingKind::PlugBrake,
                                     ParameterId::MaxOutputCurrent};
    return settings;
}

} // namespace

const std::array<Setting, kSettingCount>& Settings()
{
    // Never changed once built, so the pointers FindSetting returns stay valid.
    static const std::array<Setting, kSettingCount> settings = MakeSettings();
    return settings;
}

// The case must match; null means unknown.
const Setting* FindSetting(std::string_view name)
{
    for (const Setting& s : Settings())
        if (name == s.name)
            return &s;
    return nullptr;
}

const char* ParameterName(ParameterId id)
{
    return GetParameter(id).CliName();
}

std::string SettingChoices()
{
    std::string text;
    for (const Setting& s : Settings())
        text += (text.empty() ? "" : ", ") + std::string(s.name);
    return text;
}
