#include "platform/waitany.h"

#include "platform/event.h"
#include "platform/tickcount.h"

#include <cerrno>
#include <poll.h>

namespace platform {

namespace {
constexpr std::size_t kMaxObjects = 8;
}

WaitResult WaitAny(std::initializer_list<Event*> events, std::initializer_list<WaitFd> fds,
                   int timeoutMs)
{
    const std::size_t count = events.size() + fds.size();
    if (count == 0 || count > kMaxObjects)
        return {WaitStatus::Failed};

    pollfd polls[kMaxObjects];
    std::size_t n = 0;
    // A null event stays in its slot, so indices keep their meaning, but
    // poll() ignores a negative descriptor.
    for (Event* e : events)
        polls[n++] = {e ? e->Handle() : -1, POLLIN, 0};
    for (const WaitFd& f : fds)
        polls[n++] = {f.fd, f.events, 0};

    const uint64_t start = TickCount();
    int remaining = timeoutMs;
    for (;;) {
        const int rc = poll(polls, n, remaining);
        // An interruption by a signal handler is no failure: control falls through to the time
        // calculation and polls again.
        if (rc < 0 && errno != EINTR)
            return {WaitStatus::Failed};
        if (rc == 0)
            return {WaitStatus::Timeout};
        if (rc > 0) {
            std::size_t i = 0;
            for (Event* e : events) {
                if (e && polls[i].revents != 0 && e->Claim())
                    return {WaitStatus::Event, i};
                ++i;
            }
            // i carries on from the events while j starts at 0: with two events, polls[3] is
            // reported as index 1.
            for (std::size_t j = 0; i < n; ++i, ++j) {
                if (polls[i].revents & POLLNVAL)
                    return {WaitStatus::Failed, j, polls[i].revents};
                if (polls[i].revents != 0)
                    return {WaitStatus::Fd, j, polls[i].revents};
            }
            // Only events were ready, and another waiter took their signal.
        }
        // With 100 ms asked for and 30 gone, 70 remain; a negative timeout skips this, so
        // remaining stays negative and poll() waits without limit.
        if (timeoutMs >= 0) {
            const uint64_t elapsed = TickCount() - start;
            if (elapsed >= static_cast<uint64_t>(timeoutMs))
                return {WaitStatus::Timeout};
            remaining = timeoutMs - static_cast<int>(elapsed);
        }
    }
}

} // namespace platform
