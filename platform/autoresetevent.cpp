#include "autoresetevent.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

AutoResetEvent::AutoResetEvent() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    // Without its event nothing in the link can wait or be cancelled;
    // running on would turn every wait into a silent failure.
    if (m_fd < 0)
        std::abort();
}

AutoResetEvent::~AutoResetEvent()
{
    close(m_fd);
}

void AutoResetEvent::Set()
{
    const uint64_t one = 1;
    ssize_t n;
    do {
        n = write(m_fd, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
}

void AutoResetEvent::Reset()
{
    TryConsume();
}

bool AutoResetEvent::TryConsume()
{
    // Reading an eventfd returns its whole counter and clears it, so several
    // Set() calls before one wait still count as one signal.
    uint64_t count;
    ssize_t n;
    do {
        n = read(m_fd, &count, sizeof count);
    } while (n < 0 && errno == EINTR);
    return n == sizeof count;
}

} // namespace platform
