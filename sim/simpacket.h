#pragma once

#include <array>
#include <cstdint>

namespace sim {

// One packet as it travels on the line, in either direction: start byte,
// op, four bytes whose meaning depends on the op, checksum.
using Packet = std::array<uint8_t, 7>;

inline constexpr uint8_t kRequestStart = 0x5B;
inline constexpr uint8_t kReplyStart = 0xB5;

// Op codes the controller understands; anything above kOpReset is refused.
inline constexpr uint8_t kOpReadFlash = 0;
inline constexpr uint8_t kOpWriteFlash = 1;
inline constexpr uint8_t kOpReadEeprom = 2;
inline constexpr uint8_t kOpWriteEeprom = 3;
inline constexpr uint8_t kOpReadRam = 4;
inline constexpr uint8_t kOpReset = 5;

// The checksum byte that makes the seven bytes of a packet add up to 0
// modulo 256.
uint8_t ChecksumOf(const Packet& packet);

// Sets byte 6 to the checksum of bytes 0-5.
void Seal(Packet& packet);

bool ChecksumMatches(const Packet& packet);

} // namespace sim
