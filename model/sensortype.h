#pragma once

#include <array>
#include <cstdint>
#include <span>

// Throttle sensor types as the controller keeps them in its sensor-type
// cell, with each face's name for them: the page's label (the parameter-set
// file writes it too, with the ohm sign for the '#' the label carries) and
// the command line's name, which can be typed in a shell and read back by a
// script (no spaces, no ohm sign; `--json` gives it as well).
struct SensorType {
    uint8_t code;
    const char* name; // the page's label; nullptr for kSensorNone
    const char* cliName;
};

inline constexpr uint8_t kSensorResistive = 255;       // "0 - 5k#"
inline constexpr uint8_t kSensorResistiveReversed = 0; // "5k# - 0"
inline constexpr uint8_t kSensorVoltage = 1;           // "0 - 5V"
inline constexpr uint8_t kSensorInductive = 2;         // "EZ Inductive"
// What the tool writes when no sensor type has been chosen; it names no
// type, like every code not listed here.
inline constexpr uint8_t kSensorNone = 204;

// The four known types in the order the Throttle Response page lists them,
// then kSensorNone.
const std::array<SensorType, 5>& SensorCodes();

// The four known types, in the order the Throttle Response page lists them.
std::span<const SensorType, 4> SensorTypes();

// The name of a known type; nullptr for kSensorNone and any other code.
const char* SensorTypeName(uint8_t code);
