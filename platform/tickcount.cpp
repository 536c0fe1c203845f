#include "platform/tickcount.h"

#include <time.h>

namespace platform {

uint64_t TickCountMicros()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 2 s and 5999 ns give 2000005; the fraction is dropped.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

uint64_t TickCount()
{
    return TickCountMicros() / 1000u;
}

} // namespace platform
