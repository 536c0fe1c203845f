#include "platform/processsignals.h"

#include "platform/processsignals_p.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The watch: a socket pair whose one end the handler writes each signal's
// number to, a byte each, and whose other end the watcher reads.
int g_watchSockets[2] = {-1, -1};
// The end the handler writes to; -1 while nothing is watched.
std::atomic<int> g_watchWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free descriptor");
// The handling of each stop signal before the watch, put back after it.
struct sigaction g_previous[std::size(kStopSignals)] = {};

void NoteStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (CancelSource* cancel = detail::StopWatchCancel())
        cancel->Cancel();
    const int fd = g_watchWriteEnd.load();
    if (fd >= 0) {
        const char byte = static_cast<char>(signalNumber);
        // A full socket already holds a stop request; losing this one is
        // harmless.
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void CloseWatchSockets()
{
    g_watchWriteEnd.store(-1);
    for (int& fd : g_watchSockets) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

} // namespace

void InstallStopHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int number : kStopSignals)
        sigaction(number, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void ReportStopped() {}

bool WatchStopSignals()
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_watchSockets) != 0)
        return false;
    g_watchWriteEnd.store(g_watchSockets[1]);
    detail::BeginStopWatchCancel();

    struct sigaction action = {};
    action.sa_handler = &NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // A system call that the signal interrupts goes on, so that no read or
    // wait elsewhere in the program sees a spurious EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (sigaction(kStopSignals[i], &action, &g_previous[i]) != 0) {
            while (i-- > 0)
                sigaction(kStopSignals[i], &g_previous[i], nullptr);
            detail::EndStopWatchCancel();
            CloseWatchSockets();
            return false;
        }
    }
    return true;
}

void UnwatchStopSignals()
{
    if (g_watchSockets[0] < 0)
        return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &g_previous[i], nullptr);
    detail::EndStopWatchCancel();
    CloseWatchSockets();
}

NativeHandle StopSignalHandle()
{
    return g_watchSockets[0];
}

int TakeStopSignal()
{
    char bytes[16];
    ssize_t count;
    int last = 0;
    while ((count = read(g_watchSockets[0], bytes, sizeof bytes)) > 0)
        last = static_cast<unsigned char>(bytes[count - 1]);
    return last;
}

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace platform
