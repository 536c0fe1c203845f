#pragma once

// Where a long operation on the controller (reading or writing the throttle
// table) reports how far it has got and learns whether to go on. The GUI's
// progress dialog and the command line's progress bar both stand behind
// this, so the operation itself knows neither.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Called with the index of the entry just done; false asks the
    // operation to stop there.
    virtual bool Step(int entry) = 0;
};
