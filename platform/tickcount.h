#pragma once

#include <cstdint>

namespace platform {

// Milliseconds on a monotonic clock since an arbitrary origin.
uint64_t TickCount();

// Microseconds on the same clock, for measuring short intervals.
uint64_t TickCountMicros();

} // namespace platform
