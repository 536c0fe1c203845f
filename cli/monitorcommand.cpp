/*
 * Polls the chosen gauges in a loop, printing each poll and, if asked, logging it to a file. The
 * log is opened before the first poll, so a bad file name stops the run before the link is used.
 * Cancellation reaches the loop through the clock's event.
 */
#include "monitorcommand.h"

#include "clierror.h"
#include "link/zelexception.h"
#include "log/logfile.h"
#include "monitor/poller.h"
#include "monitorformat.h"
#include "platform/manualresetevent.h"

#include <optional>

void RunMonitor(const MonitorArguments& arguments, const CommandContext& context)
{
    std::optional<CLogFile> monitorLog;
    if (!arguments.logFile.empty()) {
        // As the page records it: the header without a time stamp, then
        // stamped lines.
        monitorLog.emplace(1, false);
        if (!monitorLog->Open(arguments.logFile, kMonitorLogHeader))
            throw CCliError::Local("--log: cannot open '" + arguments.logFile + "'");
        monitorLog->SetTimestamps(true);
    }

    // Stands in when there is no cancel source. It is declared before the clock so that it
    // outlives it.
    platform::ManualResetEvent neverSet;
    EventPollClock clock(context.cancel != nullptr ? context.cancel->Event() : neverSet);
    uint64_t polls = 0;
    PollFields fields;
    RunPollLoop(
        clock, [&] { return arguments.intervalMs; },
        [&] {
            PollOnce(context.Link(), arguments.gauges, fields);
            const std::string time = PollTimeText(platform::LocalNow());
            context.out << (arguments.json ? PollJson(time, fields, arguments.gauges)
                                           : PollLine(time, fields, arguments.gauges))
                        << std::endl;
            if (monitorLog)
                monitorLog->Log(1, "%s", MonitorLogLine(fields).c_str());
            // With a count of 3 the comparisons are 1 < 3, 2 < 3 and 3 < 3, so the loop stops
            // after the third poll. Without a count, polls is not even incremented.
            return !arguments.count || ++polls < *arguments.count;
        });
    // A loop that ended by cancellation returns normally, so it is turned into the cancelled
    // outcome here.
    if (context.cancel != nullptr && context.cancel->IsCancelled())
        throw CCancelledException();
}
