#pragma once

#include "model/parameter.h"

#include <array>
#include <string>
#include <string_view>

// What `set` can change: the six Control Panel parameters and the two
// switches, by the names the command line uses for them (the same names
// head the lines of `info`).
enum class SettingKind { Parameter, HighPedalDisable, PlugBrake };

struct Setting {
    const char* name;
    SettingKind kind;
    ParameterId parameter; // only for SettingKind::Parameter
};

inline constexpr int kSettingCount = 8;

// The two switches' names; a parameter's is its CliName.
inline constexpr char kHighPedalDisableName[] = "high-pedal-disable";
inline constexpr char kPlugBrakeName[] = "plug-brake";

// The parameters in the page's row order, then the two switches.
const std::array<Setting, kSettingCount>& Settings();

const Setting* FindSetting(std::string_view name);

// The command-line name of a parameter ("max-current", ...).
const char* ParameterName(ParameterId id);

// "max-current, under-voltage, ..., plug-brake"
std::string SettingChoices();
