// dynaskop-cli: the command-line service tool. Everything but the process's
// own affairs (arguments, signals, the terminal) is in Run.

#include "run.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int)
{
    g_interrupted.store(true);
}

void CatchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The first signal asks the command to stop at its next progress point
    // and close the port properly; a second one, from someone who does not
    // want to wait, ends the process at once.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader of stdout that went away (`| head`) must not kill the tool
    // with the port still open.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv)
{
    CatchInterrupts();
    RunEnvironment environment;
    environment.progressTerminal = isatty(STDERR_FILENO) ? &std::cerr : nullptr;
    environment.interrupted = &g_interrupted;
    return Run({argv + 1, argv + argc}, std::cout, std::cerr, environment);
}
