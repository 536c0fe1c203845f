#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// A packet as it goes over the line: the start byte, the op and four data
// bytes, and the checksum that makes the seven bytes add up to 0, worked out
// here rather than taken from the tool or the simulator.
inline Bytes Packet(uint8_t start, uint8_t op, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5)
{
    Bytes p = {start, op, b2, b3, b4, b5, 0};
    unsigned sum = 0;
    for (std::size_t i = 0; i < 6; ++i)
        sum += p[i];
    p[6] = static_cast<uint8_t>(0x100 - (sum & 0xFF));
    return p;
}

// A request as the controller expects it (start byte 0x5B).
inline Bytes Request(uint8_t op, uint8_t b2 = 0, uint8_t b3 = 0, uint8_t b4 = 0, uint8_t b5 = 0)
{
    return Packet(0x5B, op, b2, b3, b4, b5);
}

// A reply as the controller sends it (start byte 0xB5).
inline Bytes Reply(uint8_t op, uint8_t b2, uint8_t b3 = 0, uint8_t b4 = 0, uint8_t b5 = 0)
{
    return Packet(0xB5, op, b2, b3, b4, b5);
}

} // namespace testsupport
