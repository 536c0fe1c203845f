// A synchronization timer: the wait that reports it also resets it. Its due
// time is relative, taken from the distance to the deadline on the
// simulator's clock when it is armed.
#include "sim/linetimer.h"

#include "sim/lineclock.h"

#include <windows.h>

#include <limits>

namespace sim {

LineTimer::~LineTimer()
{
    if (m_handle != platform::kNoHandle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

bool LineTimer::Create(std::string* error)
{
    if (m_handle == platform::kNoHandle)
        m_handle = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    if (m_handle == platform::kNoHandle) {
        if (error)
            *error = "CreateWaitableTimer: error " + std::to_string(GetLastError());
        return false;
    }
    return true;
}

void LineTimer::SharpenThread() {}

void LineTimer::Arm(uint64_t deadlineNanos)
{
    const HANDLE timer = static_cast<HANDLE>(m_handle);
    if (deadlineNanos == std::numeric_limits<uint64_t>::max()) {
        CancelWaitableTimer(timer);
        return;
    }
    const uint64_t now = MonotonicNanos();
    // Negative: relative, in units of 100 ns; a deadline already past is
    // due at once.
    const uint64_t ticks = deadlineNanos > now ? (deadlineNanos - now + 99) / 100 : 1;
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(ticks);
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
}

void LineTimer::Consume() {}

platform::WaitFd LineTimer::WaitHandle() const
{
    return {m_handle, 0};
}

} // namespace sim
