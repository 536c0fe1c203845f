#pragma once

#include "cli/commandcontext.h"
#include "cli/commanddescriptor.h"
#include "monitor/poll.h"

#include <cstdint>
#include <optional>
#include <string>

// monitor [GAUGE]... [--interval MS] [--count N] [--log FILE] [--reconnect]
struct MonitorArguments {
    static constexpr uint32_t kDefaultIntervalMs = 1000;
    static constexpr uint32_t kMaxIntervalMs = 3600000;
    static constexpr uint64_t kMaxPollCount = 4000000000;

    bool json = false;
    GaugeSet gauges; // every gauge when none is named
    uint32_t intervalMs = kDefaultIntervalMs;
    std::optional<uint64_t> count; // polls, then done; without it until interrupted
    std::string logFile;           // the monitor log; empty: none
    bool reconnect = false;        // an unplugged adapter is waited for, and the polls go on
};

const CommandDescriptor& MonitorCommand();

// monitor: polls the gauges at the interval and prints a line a poll as it
// goes, until the poll count is reached or the run is interrupted (which
// ends the wait or the transaction at once and exits 130, the monitor log
// complete up to the last poll). A controller that stops answering ends it
// as every command does. A line of the monitor log that cannot be written
// ends it after the poll it belonged to, as a local failure naming the file
// and the reason. With reconnect, an adapter unplugged (the line hung up)
// is waited for in the port list and the line opened again on it with the
// same settings, whatever name it comes back under; a line on stderr says
// each. The port must then be a USB adapter the list can tell apart.
void RunMonitor(const MonitorArguments& arguments, const CommandContext& context);
