#pragma once

#include <cstdint>

// Where the controller keeps what the tool reads and writes. The tool's side
// knows these addresses too, from the same description of the controller;
// they are repeated here on purpose, so that a wrong address on one side
// shows up as a disagreement instead of hiding in shared code.
namespace sim::cells {

// EEPROM (byte cells, 8-bit addresses).
inline constexpr uint8_t kThrottleTableLow = 0;  // FLASH word address of the throttle table
inline constexpr uint8_t kThrottleTableHigh = 1; // ... its high byte
inline constexpr uint8_t kMaxOutputCurrent = 4;  // percent
inline constexpr uint8_t kSwitches = 5;          // bit 0 High Pedal Disable, bit 1 Plug Brake
inline constexpr uint8_t kUnderVoltageLow = 7;   // 16-bit raw count in 7 (low) and 8 (high)
inline constexpr uint8_t kThrottleUpRate = 9;
inline constexpr uint8_t kThrottleDownRate = 10;
inline constexpr uint8_t kBrakeCurrent = 11;   // percent
inline constexpr uint8_t kOverVoltageLow = 16; // 16-bit raw count in 16 (low) and 17 (high)
inline constexpr uint8_t kSensorType = 22;
inline constexpr uint8_t kOptions = 23; // bit 0: optional inputs may be changed
inline constexpr uint8_t kErrorRingFirst = 93;
inline constexpr uint8_t kErrorRingLast = 124;
inline constexpr uint8_t kErrorRingPosition = 125; // the newest entry, 93-124
inline constexpr uint8_t kModelCode = 127;

// FLASH (16-bit words, 16-bit word addresses).
inline constexpr uint16_t kStartAddressCell = 2;
inline constexpr uint16_t kStartBootloader = 0x2A00;
inline constexpr uint16_t kStartProgram = 0x2A03;
// An erased word of the controller's 14-bit program memory.
inline constexpr uint16_t kErasedWord = 0x3FFF;
// A throttle table entry v is stored as the word kTableWordBase + v.
inline constexpr uint16_t kTableWordBase = 0x3400;

// RAM (byte cells, 8-bit addresses); 16-bit values are little-endian.
inline constexpr uint8_t kThrottle = 0x20;       // 0-255
inline constexpr uint8_t kTemperature = 0x2C;    // 16-bit, kelvin x 1023 / 500
inline constexpr uint8_t kBatteryVoltage = 0x39; // 16-bit, volts x 1023 / 105
inline constexpr uint8_t kErrorFlags = 0x3B;
inline constexpr uint8_t kMode = 0x50;          // 0 controller program, 1 bootloader
inline constexpr uint8_t kOutputCurrent = 0x60; // 16-bit, amperes

inline constexpr uint8_t kModeProgram = 0;
inline constexpr uint8_t kModeBootloader = 1;

// Error codes as the controller records them, in the ring and in the error
// flags (one bit each).
inline constexpr uint8_t kErrorOverCurrent = 0x01;
inline constexpr uint8_t kErrorUnderVoltage = 0x02;
inline constexpr uint8_t kErrorOverVoltage = 0x04;
inline constexpr uint8_t kErrorOverTemperature = 0x08;
inline constexpr uint8_t kErrorThrottle = 0x10;

} // namespace sim::cells
