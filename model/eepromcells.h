#pragma once

#include <cstdint>

// Where the controller keeps, in its EEPROM, everything the tool reads and
// writes there. EEPROM addresses are 8-bit and every cell is one byte; a
// 16-bit value takes two neighbouring cells, the low byte at the lower
// address. No other part of the tool spells an EEPROM address itself.
namespace eeprom {

// FLASH word address of the throttle table.
inline constexpr uint8_t kThrottleTableLow = 0;
inline constexpr uint8_t kThrottleTableHigh = 1;

inline constexpr uint8_t kMaxOutputCurrent = 4; // percent, 0-100
inline constexpr uint8_t kSwitches = 5;         // see switchbyte.h
inline constexpr uint8_t kUnderVoltageLow = 7;  // raw count, 16-bit
inline constexpr uint8_t kUnderVoltageHigh = 8;
inline constexpr uint8_t kThrottleUpRate = 9;    // 0-15
inline constexpr uint8_t kThrottleDownRate = 10; // 0-15
inline constexpr uint8_t kBrakeCurrent = 11;     // percent, 0-100
inline constexpr uint8_t kOverVoltageLow = 16;   // raw count, 16-bit
inline constexpr uint8_t kOverVoltageHigh = 17;
inline constexpr uint8_t kSensorType = 22; // see sensortype.h

// Read only. Bit 0 set: the optional inputs (the High Pedal Disable switch
// and the throttle sensor type) may be changed.
inline constexpr uint8_t kOptions = 23;
inline constexpr uint8_t kOptionalInputsBit = 0x01;

// The error history: 32 cells used as a ring, and the cell that names the
// ring cell an export takes first.
inline constexpr uint8_t kErrorRingFirst = 93;
inline constexpr uint8_t kErrorRingLast = 124;
inline constexpr uint8_t kErrorRingPosition = 125;

// Read only: the row of the model table (see LookupModel).
inline constexpr uint8_t kModelCode = 127;

inline constexpr bool OptionalInputsMayChange(uint8_t options)
{
    return (options & kOptionalInputsBit) != 0;
}

} // namespace eeprom
