#pragma once

#include <string>

// Where a long operation on the controller (the throttle table, a
// parameter restore, a firmware upgrade, a monitor run) shows what it does
// and how far it has got, and learns whether to go on. The window's
// progress dialog and the command line's progress bar both stand behind
// this, so the operation itself knows neither.
//
// An operation calls, at each of its progress points and in this order:
// SetPos, PumpMessages, IsCancelled; and stops there when cancelled.
//
// Threads: the operation's own thread only.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Replaces the line that says what is being done.
    virtual void SetMessage(const std::string& text) = 0;
    // The positions that SetPos takes, lower for nothing done and upper
    // for all done; any int range, 0 to 300000 for an upgrade file.
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int position) = 0;
    // Lets a window stay painted and its Cancel button work; a sink
    // without a window has nothing to do here.
    virtual void PumpMessages() {}
    // True once the user (or an interrupt) asked the operation to stop.
    virtual bool IsCancelled() = 0;
};
