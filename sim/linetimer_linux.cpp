#include "sim/linetimer.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace sim {

LineTimer::~LineTimer()
{
    if (m_handle >= 0)
        close(m_handle);
}

bool LineTimer::Create(std::string* error)
{
    if (m_handle < 0)
        m_handle = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_handle < 0) {
        if (error)
            *error = std::string("timerfd_create: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void LineTimer::SharpenThread()
{
    // The default timer slack of 50 us would be added to every byte's
    // deadline; the line wants its wake-ups on time.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void LineTimer::Arm(uint64_t deadlineNanos)
{
    itimerspec when{};
    if (deadlineNanos != std::numeric_limits<uint64_t>::max()) {
        // 0 would disarm the timer; a deadline that early is simply past.
        const uint64_t at = deadlineNanos == 0 ? 1 : deadlineNanos;
        when.it_value.tv_sec = static_cast<time_t>(at / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(at % 1000000000);
    }
    timerfd_settime(m_handle, TFD_TIMER_ABSTIME, &when, nullptr);
}

void LineTimer::Consume()
{
    uint64_t expirations;
    [[maybe_unused]] const ssize_t n = read(m_handle, &expirations, sizeof expirations);
}

platform::WaitFd LineTimer::WaitHandle() const
{
    return {m_handle, POLLIN};
}

} // namespace sim
