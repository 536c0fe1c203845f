#pragma once

#include "log/log.h"

// A log that writes nothing: for a check whose lines nobody asked to keep,
// and for a benchmark that measures the line and not the disk.
class CNullLog : public CLog {
public:
    explicit CNullLog(int level = 3) : CLog(level) {}

protected:
    void WriteLine(int, const char*) override {}
};
