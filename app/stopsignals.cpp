#include "stopsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The end the handler writes to; -1 while no instance is installed.
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free descriptor");

} // namespace

CStopSignals::CStopSignals(QObject* parent) : QObject(parent)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets) != 0)
        return;
    g_writeEnd.store(m_sockets[1]);

    struct sigaction action = {};
    action.sa_handler = &CStopSignals::Handler;
    sigemptyset(&action.sa_mask);
    // A system call that the signal interrupts goes on, so that no read or
    // wait elsewhere in the program sees a spurious EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (sigaction(kSignals[i], &action, &m_previous[i]) != 0) {
            while (i-- > 0)
                sigaction(kSignals[i], &m_previous[i], nullptr);
            return;
        }
    }
    m_notifier = new QSocketNotifier(m_sockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CStopSignals::OnReadable);
    m_installed = true;
}

CStopSignals::~CStopSignals()
{
    if (m_installed)
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeEnd.store(-1);
    delete m_notifier;
    for (int fd : m_sockets)
        if (fd >= 0)
            close(fd);
}

void CStopSignals::Handler(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const char byte = static_cast<char>(signalNumber);
        // A full socket already holds a stop request; losing this one is
        // harmless.
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void CStopSignals::OnReadable()
{
    char bytes[16];
    ssize_t count;
    int last = 0;
    while ((count = read(m_sockets[0], bytes, sizeof bytes)) > 0)
        last = static_cast<unsigned char>(bytes[count - 1]);
    if (last != 0)
        Q_EMIT StopRequested(last);
}
