/*
 * Computes each checksum as the negated low byte of a sum: 5B 02 10 00 00 00 adds to 0x6D, giving
 * 0x93.
 */
#include "sim/simpacket.h"

namespace sim {

uint8_t ChecksumOf(const Packet& packet)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < 6; ++i)
        sum += packet[i];
    return static_cast<uint8_t>(0u - sum);
}

void Seal(Packet& packet)
{
    packet[6] = ChecksumOf(packet);
}

bool ChecksumMatches(const Packet& packet)
{
    return packet[6] == ChecksumOf(packet);
}

} // namespace sim
