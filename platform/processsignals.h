#pragma once

namespace platform {

// The signals that ask a program to stop: SIGINT (Ctrl+C), SIGTERM (the
// system) and SIGHUP (the terminal closed). The handler runs once per signal
// kind; a second signal of the same kind ends the process at once, for a
// user who does not want to wait. A reader of the output that went away
// (`| head`) no longer kills the process (SIGPIPE is ignored), so the port
// is still closed properly. System calls that a signal interrupts go on.
void InstallStopHandler(void (*handler)(int signalNumber));

// Whether the standard error stream goes to a terminal.
bool StandardErrorIsTerminal();

} // namespace platform
