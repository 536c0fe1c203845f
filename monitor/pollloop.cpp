#include "monitor/pollloop.h"

uint64_t NextWait(uint32_t intervalMs, uint64_t pollStart, uint64_t now)
{
    if (intervalMs == 0)
        return 0;
    const uint64_t due = pollStart + intervalMs;
    // With interval 1000 and start 5000, now 5300 gives 700 and now 6200 gives 0; the comparison
    // keeps the unsigned difference from wrapping.
    return due > now ? due - now : 0;
}

void RunPollLoop(PollClock& clock, const std::function<uint32_t()>& intervalMs,
                 const std::function<bool()>& poll)
{
    uint64_t wait = 0;
    while (!clock.WaitForStop(wait)) {
        const uint64_t start = clock.Now();
        if (!poll())
            return;
        wait = NextWait(intervalMs(), start, clock.Now());
    }
}
