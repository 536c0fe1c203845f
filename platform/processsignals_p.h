#pragma once

#include "platform/cancelsource.h"

// What each platform's watch of the stop signals shares, in processsignals.cpp.
namespace platform::detail {

// The watch's own cancel source: every stop signal the watch notes cancels
// it, in the handler, and with it the source CancelOnStopSignal named. Made
// by the first watch and kept to the end of the program, since a handler on
// another thread may still be cancelling it when a watch ends; nullptr
// before the first watch. Safe in a handler (one load).
CancelSource* StopWatchCancel();
// Before a watch sets its handlers: the source made if need be, and no
// longer cancelled.
void BeginStopWatchCancel();
// Once a watch has put the previous handling back: no source named any more.
void EndStopWatchCancel();

} // namespace platform::detail
