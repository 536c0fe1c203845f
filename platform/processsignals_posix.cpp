/*
 * Registers one handler for the stop signals and checks standard error for a terminal.
 */
#include "processsignals.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace platform {

void InstallStopHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action as the handler starts, so a repeat ends the
    // process.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void ReportStopped() {}

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace platform
