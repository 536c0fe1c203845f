#include "platform/processsignals.h"

#include "platform/processsignals_p.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <io.h>
#include <windows.h>

namespace platform {

namespace {

std::atomic<void (*)(int)> g_handler{nullptr};
// How often each kind has come: Ctrl+C, Ctrl+Break, console close.
std::atomic<int> g_requests[3];
// Set by ReportStopped.
HANDLE g_stopped = nullptr;

// The system grants a closing console about five seconds.
constexpr DWORD kCloseGraceMs = 4500;

// Runs on a thread of its own that the system starts for each event. The
// first of each kind goes to the handler; a second one of the same kind
// ends the process at once, for a user who does not want to wait.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    int kind;
    switch (event) {
    case CTRL_C_EVENT: kind = 0; break;
    case CTRL_BREAK_EVENT: kind = 1; break;
    case CTRL_CLOSE_EVENT: kind = 2; break;
    default: return FALSE;
    }
    if (g_requests[kind].fetch_add(1) > 0)
        ExitProcess(130);
    if (void (*handler)(int) = g_handler.load())
        handler(event == CTRL_CLOSE_EVENT ? SIGTERM : SIGINT);
    // The process ends as soon as this returns: the work is given the time
    // to stop and close its port first.
    if (event == CTRL_CLOSE_EVENT && g_stopped != nullptr)
        WaitForSingleObject(g_stopped, kCloseGraceMs);
    return TRUE;
}

} // namespace

void InstallStopHandler(void (*handler)(int))
{
    if (g_stopped == nullptr)
        g_stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_handler.store(handler);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void ReportStopped()
{
    if (g_stopped != nullptr)
        SetEvent(g_stopped);
}

namespace {

// The watch: an event object set with each noted signal, whose number is
// kept beside it. Made once and kept for the program's life: the system
// does not wait for a handler that is running when the watch ends, and that
// handler must not set a handle closed meanwhile (or given to another
// object).
std::atomic<HANDLE> g_watchEvent{nullptr};
std::atomic<int> g_watchedSignal{0};
bool g_watching = false; // the watching thread only

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI NoteConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: g_watchedSignal.store(SIGINT); break;
    case CTRL_CLOSE_EVENT: g_watchedSignal.store(SIGTERM); break;
    default: return FALSE;
    }
    if (CancelSource* cancel = detail::StopWatchCancel())
        cancel->Cancel();
    SetEvent(g_watchEvent.load());
    return TRUE;
}

} // namespace

bool WatchStopSignals()
{
    if (g_watching)
        return false;
    if (g_watchEvent.load() == nullptr) {
        const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (event == nullptr)
            return false;
        g_watchEvent.store(event);
    }
    // What a watch before this one left untaken is not this watch's.
    TakeStopSignal();
    detail::BeginStopWatchCancel();
    if (!SetConsoleCtrlHandler(NoteConsoleControl, TRUE)) {
        detail::EndStopWatchCancel();
        return false;
    }
    g_watching = true;
    return true;
}

void UnwatchStopSignals()
{
    if (!g_watching)
        return;
    SetConsoleCtrlHandler(NoteConsoleControl, FALSE);
    detail::EndStopWatchCancel();
    g_watching = false;
}

NativeHandle StopSignalHandle()
{
    return g_watching ? g_watchEvent.load() : kNoHandle;
}

int TakeStopSignal()
{
    if (const HANDLE event = g_watchEvent.load())
        ResetEvent(event);
    return g_watchedSignal.exchange(0);
}

bool StandardErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

} // namespace platform
