/*
 * Works out when bytes arrive and leave by adding one byte time to the later of the given moment
 * and the end of the previous byte.
 */
#include "sim/lineclock.h"

#include <algorithm>
#include <time.h>

namespace sim {

namespace {
constexpr uint64_t kBitsPerByte = 10;
constexpr uint64_t kNanosPerSecond = 1000000000;
} // namespace

uint64_t LineClock::ByteNanos() const
{
    if (m_baud == 0)
        return 0;
    // Adding half the divisor rounds to the nearest nanosecond: 9600 baud gives 1041667.
    return (kBitsPerByte * kNanosPerSecond + m_baud / 2) / m_baud;
}

uint64_t LineClock::Arrive(uint64_t readNanos)
{
    m_receiveEnd = std::max(readNanos, m_receiveEnd) + ByteNanos();
    return m_receiveEnd;
}

uint64_t LineClock::NextSendDeadline(uint64_t notBefore) const
{
    return std::max(notBefore, m_sendEnd) + ByteNanos();
}

uint64_t MonotonicNanos()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * kNanosPerSecond + static_cast<uint64_t>(ts.tv_nsec);
}

} // namespace sim
