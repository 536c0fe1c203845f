// dynaskop-cli: the command-line service tool. Everything but the process's
// own affairs (arguments, signals, the terminal) is in Run.

#include "cli/run.h"
#include "platform/cancelsource.h"
#include "platform/processsignals.h"
#include "platform/processstart.h"

#include <cerrno>
#include <iostream>

namespace {

// Set by the handler; every wait of the link sees it at once, and a long
// operation stops at its next progress point and closes the port properly.
platform::CancelSource* g_cancel = nullptr;

extern "C" void OnStopSignal(int)
{
    // The handler may interrupt code that is about to read errno.
    const int savedErrno = errno;
    if (g_cancel != nullptr)
        g_cancel->Cancel();
    errno = savedErrno;
}

} // namespace

int main(int argc, char** argv)
{
    static platform::CancelSource cancel;
    g_cancel = &cancel;
    platform::InstallStopHandler(OnStopSignal);
    platform::UseBinaryStandardStreams();
    RunEnvironment environment;
    environment.progressTerminal = platform::StandardErrorIsTerminal() ? &std::cerr : nullptr;
    environment.cancel = &cancel;
    const int status =
        Run(platform::ProgramArguments(argc, argv), std::cout, std::cerr, environment);
    platform::ReportStopped();
    return status;
}
