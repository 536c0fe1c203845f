#include "platform/waitany.h"

#include "platform/event.h"

#include <windows.h>

namespace platform {

namespace {
constexpr std::size_t kMaxObjects = 8;

// An event object nobody ever sets, standing in for a null event so that
// indices keep their meaning.
HANDLE NeverSignalled()
{
    static const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return never;
}
} // namespace

WaitResult WaitAny(std::initializer_list<Event*> events, std::initializer_list<WaitFd> fds,
                   int timeoutMs)
{
    const std::size_t count = events.size() + fds.size();
    if (count == 0 || count > kMaxObjects)
        return {WaitStatus::Failed};

    HANDLE handles[kMaxObjects];
    std::size_t n = 0;
    for (Event* e : events)
        handles[n++] = e ? static_cast<HANDLE>(e->Handle()) : NeverSignalled();
    for (const WaitFd& f : fds)
        handles[n++] = static_cast<HANDLE>(f.fd);

    // The wait reports the first signalled object in the order given, and
    // consumes an auto-reset event's signal itself.
    const DWORD rc =
        WaitForMultipleObjects(static_cast<DWORD>(n), handles, FALSE,
                               timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    if (rc == WAIT_TIMEOUT)
        return {WaitStatus::Timeout};
    if (rc < WAIT_OBJECT_0 || rc >= WAIT_OBJECT_0 + n)
        return {WaitStatus::Failed};
    const std::size_t index = rc - WAIT_OBJECT_0;
    if (index < events.size())
        return {WaitStatus::Event, index};
    return {WaitStatus::Fd, index - events.size()};
}

} // namespace platform
