#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The controller's error history: 32 EEPROM cells used as a circle, in
// which the cell below the first is the last, and a position cell naming
// the ring cell an export takes first.
inline constexpr std::size_t kErrorRingSize = 32;
using ErrorRing = std::array<uint8_t, kErrorRingSize>;

// Whether a position cell's value names a ring cell; an erased or never
// written position cell does not.
bool IsErrorRingPosition(uint8_t position);

// The ring's cell addresses in export order: the position first, then
// downward around the ring, ending with the cell just above the position.
// Only for a valid position.
ErrorRing ErrorRingOrder(uint8_t position);

// The export file's one line: each value as two upper-case hexadecimal
// digits, separated by commas, with no line end (95 characters).
std::string FormatErrorLog(const ErrorRing& values);
