#include "processsignals.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <io.h>
#include <windows.h>

namespace platform {

namespace {

std::atomic<void (*)(int)> g_handler{nullptr};
std::atomic<int> g_requests{0};

// Runs on a thread of its own that the system starts for each event. The
// first Ctrl+C, Ctrl+Break or console close goes to the handler; a second
// one ends the process at once, for a user who does not want to wait.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: break;
    default: return FALSE;
    }
    if (g_requests.fetch_add(1) > 0)
        ExitProcess(130);
    if (void (*handler)(int) = g_handler.load())
        handler(event == CTRL_CLOSE_EVENT ? SIGTERM : SIGINT);
    return TRUE;
}

} // namespace

void InstallStopHandler(void (*handler)(int))
{
    g_handler.store(handler);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StandardErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

} // namespace platform
