#pragma once

#include "monitor/sample.h"

#include <string>
#include <vector>

// A monitor log recorded earlier, read back for the plot: the header line,
// then one "MM/DD/YY hh:mm:ss.mmm  " stamped line of six comma-separated
// fields a poll, as the page writes it (two-space join included). A line
// that is not of that shape is reported with its number (from 1) and
// skipped; the rest is kept.
struct MonitorLogProblem {
    int line;
    std::string what;
};

struct MonitorLogContent {
    std::vector<Sample> samples;
    std::vector<MonitorLogProblem> problems;
    // Nothing usable: empty, or not a monitor log at all (no header).
    bool Unreadable() const { return samples.empty() && !problems.empty(); }
};

MonitorLogContent ParseMonitorLog(const std::string& content);

// A monitor log read from its file and parsed; a file that cannot be read
// (missing, a folder, a FIFO or a device, which would never end) gives
// "PATH: REASON" instead.
struct MonitorLogFile {
    bool read = false;
    MonitorLogContent content;
    std::string error;
};
MonitorLogFile ReadMonitorLog(const std::string& path);
