#include "platform/event.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

Event::Event(Mode mode) : m_handle(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_mode(mode)
{
    // Without its event nothing in the link can wait or be cancelled;
    // running on would turn every wait into a silent failure.
    if (m_handle < 0)
        std::abort();
}

Event::~Event()
{
    close(m_handle);
}

void Event::Set()
{
    const uint64_t one = 1;
    ssize_t n;
    do {
        n = write(m_handle, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
}

void Event::Reset()
{
    TryConsume();
}

bool Event::IsSet() const
{
    pollfd p{m_handle, POLLIN, 0};
    int rc;
    do {
        rc = poll(&p, 1, 0);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & POLLIN) != 0;
}

bool Event::Claim()
{
    return m_mode == Mode::AutoReset ? TryConsume() : IsSet();
}

bool Event::TryConsume()
{
    // Reading an eventfd returns its whole counter and clears it, so several
    // Set() calls before one wait still count as one signal.
    uint64_t count;
    ssize_t n;
    do {
        n = read(m_handle, &count, sizeof count);
    } while (n < 0 && errno == EINTR);
    return n == sizeof count;
}

} // namespace platform
