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

void NoteStop(int signalNumber);

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI NoteConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: NoteStop(SIGINT); return TRUE;
    case CTRL_CLOSE_EVENT: NoteStop(SIGTERM); return TRUE;
    default: return FALSE;
    }
}

// The end of the user's session (log-off, shutdown) comes to every
// top-level window as WM_QUERYENDSESSION and then WM_ENDSESSION, a request to
// close the program (taskkill) as WM_CLOSE; the process
// ends as soon as its windows have answered the second. A hidden window on
// a thread of its own takes both, so that the end is noted also while the
// user-interface thread waits for the controller: the first is noted as
// SIGTERM (the watch's cancel source cancelled, its event set), the second
// is answered only once the program has reported that it stopped, within
// the time the system grants.
std::atomic<bool> g_sessionWatched{false};
constexpr DWORD kSessionEndGraceMs = 4500;

LRESULT CALLBACK OnSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        if (g_sessionWatched.load())
            NoteStop(SIGTERM);
        return TRUE;
    // What "taskkill" without /f sends each window of the program: a
    // request to close, taken the same way, the window staying.
    case WM_CLOSE:
        if (g_sessionWatched.load())
            NoteStop(SIGTERM);
        return 0;
    case WM_ENDSESSION:
        if (wParam != FALSE && g_sessionWatched.load() && g_stopped != nullptr)
            WaitForSingleObject(g_stopped, kSessionEndGraceMs);
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

DWORD WINAPI RunSessionWindow(void*)
{
    const wchar_t* const className = L"DynaskopSessionEnd";
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = OnSessionMessage;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    // Top-level and never shown: a message-only window would not be asked.
    if (CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                        windowClass.hInstance, nullptr) == nullptr)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

// Started by the first watch and kept for the program's life, like the
// watch's event.
bool StartSessionWindow()
{
    static const bool started = [] {
        const HANDLE thread = CreateThread(nullptr, 0, RunSessionWindow, nullptr, 0, nullptr);
        if (thread == nullptr)
            return false;
        CloseHandle(thread);
        return true;
    }();
    return started;
}

void NoteStop(int signalNumber)
{
    g_watchedSignal.store(signalNumber);
    if (CancelSource* cancel = detail::StopWatchCancel())
        cancel->Cancel();
    SetEvent(g_watchEvent.load());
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
    if (g_stopped == nullptr)
        g_stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // What a watch before this one left untaken is not this watch's.
    TakeStopSignal();
    detail::BeginStopWatchCancel();
    if (!SetConsoleCtrlHandler(NoteConsoleControl, TRUE)) {
        detail::EndStopWatchCancel();
        return false;
    }
    g_watching = true;
    g_sessionWatched.store(StartSessionWindow());
    return true;
}

void UnwatchStopSignals()
{
    if (!g_watching)
        return;
    SetConsoleCtrlHandler(NoteConsoleControl, FALSE);
    g_sessionWatched.store(false);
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
