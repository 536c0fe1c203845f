#pragma once

#include "log/log.h"

// A log at level 3 that writes nothing, so that a benchmark measures the
// line and not the disk.
class NullLog : public CLog {
public:
    NullLog() : CLog(3) {}

protected:
    void WriteLine(int, const char*) override {}
};
