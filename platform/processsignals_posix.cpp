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
// number to, a byte each, and whose other end the watcher reads. Made once
// and kept for the program's life, so that a handler still running on
// another thread when the watch ends writes into this socket, never into a
// descriptor whose number has been given to another file.
int g_watchSockets[2] = {-1, -1};
// The end the handler writes to; -1 while nothing is watched.
std::atomic<int> g_watchWriteEnd{-1};
bool g_watching = false; // the watching thread only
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

bool MakeWatchSockets()
{
    return g_watchSockets[0] >= 0 ||
           socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_watchSockets) == 0;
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
    if (g_watching || !MakeWatchSockets())
        return false;
    // What a watch before this one left unread is not this watch's.
    TakeStopSignal();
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
            g_watchWriteEnd.store(-1);
            return false;
        }
    }
    g_watching = true;
    return true;
}

void UnwatchStopSignals()
{
    if (!g_watching)
        return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &g_previous[i], nullptr);
    detail::EndStopWatchCancel();
    g_watchWriteEnd.store(-1);
    g_watching = false;
}

NativeHandle StopSignalHandle()
{
    return g_watching ? g_watchSockets[0] : kNoHandle;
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
