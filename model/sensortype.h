#pragma once

#include <array>
#include <cstdint>

// Throttle sensor types as the controller keeps them in its sensor-type
// cell. The names carry '#' where the page shows the ohm sign.
struct SensorType {
    uint8_t code;
    const char* name;
};

inline constexpr uint8_t kSensorResistive = 255;       // "0 - 5k#"
inline constexpr uint8_t kSensorResistiveReversed = 0; // "5k# - 0"
inline constexpr uint8_t kSensorVoltage = 1;           // "0 - 5V"
inline constexpr uint8_t kSensorInductive = 2;         // "EZ Inductive"
// What the tool writes when no sensor type has been chosen; it names no
// type, like every code not listed here.
inline constexpr uint8_t kSensorNone = 204;

// The four known types, in the order the Throttle Response page lists them.
const std::array<SensorType, 4>& SensorTypes();

// The name of a known type; nullptr for kSensorNone and any other code.
const char* SensorTypeName(uint8_t code);
