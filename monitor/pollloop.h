#pragma once

#include <cstdint>
#include <functional>

// The time a poll loop runs on: the millisecond tick count, and a wait that
// ends early when the loop is asked to stop. Tests give it a clock of their
// own that moves only when told.
class PollClock {
public:
    virtual ~PollClock() = default;
    virtual uint64_t Now() = 0;
    // Waits up to ms milliseconds (0: only looks); true when asked to stop
    // (or when the wait itself failed).
    virtual bool WaitForStop(uint64_t ms) = 0;
};

// The wait before the next poll: none at the interval 0 ("Continuous");
// else what is left of the interval counted from the start of the poll
// just run, none when the poll took longer than that.
uint64_t NextWait(uint32_t intervalMs, uint64_t pollStart, uint64_t now);

// Polls until asked to stop: first no wait, then each time the wait that
// NextWait gives for the interval in force at that moment. poll runs one
// poll and returns false to end the loop itself (a poll count reached);
// what it throws ends the loop and comes through.
void RunPollLoop(PollClock& clock, const std::function<uint32_t()>& intervalMs,
                 const std::function<bool()>& poll);
