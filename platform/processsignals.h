#pragma once

#include "platform/nativehandle.h"

namespace platform {

class CancelSource;

// The signals that ask a program to stop: SIGINT (Ctrl+C), SIGTERM (the
// system) and SIGHUP (the terminal closed). The handler runs once per signal
// kind; a second signal of the same kind ends the process at once, for a
// user who does not want to wait. A reader of the output that went away
// (`| head`) no longer kills the process (SIGPIPE is ignored), so the port
// is still closed properly. System calls that a signal interrupts go on.
//
// On Windows the same handler takes Ctrl+C and Ctrl+Break (as SIGINT) and
// the console window closing (as SIGTERM), each kind once.
void InstallStopHandler(void (*handler)(int signalNumber));

// The program has finished what the stop asked for (its port is closed).
// Windows ends a process soon after its console closes or its session ends:
// the handler waits for this, within the few seconds the system grants.
// Nothing on POSIX.
void ReportStopped();

// The stop signals watched by an event loop instead of handled: from
// WatchStopSignals to UnwatchStopSignals each one is noted and
// StopSignalHandle() is readable until TakeStopSignal() has taken what came.
// The previous handling of the signals comes back with UnwatchStopSignals.
// System calls that a signal interrupts go on. One watch at a time, begun,
// read and ended on one thread; the noting itself is safe in any thread the
// system picks.
//
// On Windows Ctrl+C and Ctrl+Break come as SIGINT, and the console window
// closing and the end of the user's session (WM_QUERYENDSESSION, taken by a
// hidden window of the watch's own) as SIGTERM. The session ends once
// ReportStopped() has been called, or after a few seconds.
//
// False when the watch could not be set up; the signals then keep their
// previous handling.
bool WatchStopSignals();
void UnwatchStopSignals();
// kNoHandle while nothing is watched.
NativeHandle StopSignalHandle();
// The last stop signal noted since the previous call, 0 if none came.
int TakeStopSignal();
// While the watch runs, each stop signal also cancels source, in the
// handler itself: a wait that lists its event ends at once, whichever
// thread waits, also while the watching thread is held in that wait and
// cannot take the signal. A source named after a stop signal of the same
// watch is cancelled at once. nullptr names none; once this returns, no
// handler touches the source named before, which may then be destroyed.
// The watch's end names none. Nothing while nothing is watched. From the
// watching thread.
void CancelOnStopSignal(CancelSource* source);

// Whether the standard error stream goes to a terminal.
bool StandardErrorIsTerminal();

} // namespace platform
