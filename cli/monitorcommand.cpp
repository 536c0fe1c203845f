#include "cli/monitorcommand.h"

#include "cli/argumentvalue.h"
#include "cli/clierror.h"
#include "cli/monitorformat.h"
#include "cli/runlog.h"
#include "link/zelexception.h"
#include "log/logfile.h"
#include "monitor/poller.h"
#include "platform/manualresetevent.h"

#include <optional>

namespace {

// A monitor log that lost a line is no record of the run: the poll whose
// line failed is the run's last, and the run ends as a file that could not
// be written.
void EndIfLogFailed(CLogFile& monitorLog)
{
    const std::string failure = monitorLog.Failure();
    if (!failure.empty())
        throw CCliError::Local("monitor --log: cannot write " + failure);
}

} // namespace

void RunMonitor(const MonitorArguments& arguments, const CommandContext& context)
{
    std::optional<CLogFile> monitorLog;
    if (!arguments.logFile.empty()) {
        // As the page records it: the header without a time stamp, then
        // stamped lines.
        monitorLog.emplace(1, false);
        if (!monitorLog->Open(arguments.logFile, kMonitorLogHeader))
            throw LogOpenError(arguments.logFile);
        EndIfLogFailed(*monitorLog);
        monitorLog->SetTimestamps(true);
    }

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
            if (monitorLog) {
                monitorLog->Log(1, "%s", MonitorLogLine(fields).c_str());
                EndIfLogFailed(*monitorLog);
            }
            return !arguments.count || ++polls < *arguments.count;
        });
    if (monitorLog) {
        monitorLog->Close();
        EndIfLogFailed(*monitorLog);
    }
    if (context.cancel != nullptr && context.cancel->IsCancelled())
        throw CCancelledException();
}

namespace {

using Arguments = MonitorArguments;

std::string MonitorDetails()
{
    return "Polls the live values in the controller's RAM, as the Monitor page does, and\n"
           "prints a line a poll as it goes, until interrupted (Ctrl+C ends the wait or\n"
           "the read at once, exit 130). GAUGE is throttle, temperature, battery-voltage,\n"
           "output-current, battery-current or error-flags; all six when none is named.\n"
           "battery-current also reads the throttle and the output current.\n"
           "\n"
           "  --interval MS  from the start of one poll to the next, " +
           RangeText(0, Arguments::kMaxIntervalMs) +
           " (default\n"
           "                 " +
           std::to_string(Arguments::kDefaultIntervalMs) +
           "; 0 polls back to back)\n"
           "  --count N      stop after N polls\n"
           "  --log FILE     also record the polls in FILE in the Monitor's log format\n"
           "                 (an existing FILE is moved aside)\n"
           "\n"
           "Output, one line a poll:\n"
           "  TIME throttle 50 % temperature 31.5 \u00B0C battery-voltage 36.2 Volts ...\n"
           "       error-flags 0x00\n"
           "TIME is local time, 2026-12-24T09:31:07.250.\n"
           "  --json  {\"time\":\"...\",\"throttle\":50,\"temperature\":31.5,...,"
           "\"error-flags\":\"0x00\"}\n";
}

void ReadGauges(Arguments& arguments, const std::vector<std::string>& words)
{
    for (const std::string& word : words) {
        const std::optional<Gauge> gauge = GaugeNamed(word);
        if (!gauge)
            throw CCliError::Usage("monitor GAUGE: unknown gauge '" + word + "' (one of " +
                                   GaugeChoices() + ")");
        arguments.gauges.set(static_cast<std::size_t>(*gauge));
    }
    if (arguments.gauges.none())
        arguments.gauges.set();
}

} // namespace

const CommandDescriptor& MonitorCommand()
{
    static const CommandDescriptor spec = MakeCommand<Arguments>({
        .name = "monitor",
        .arguments = "[GAUGE]...",
        .argumentCount = -1,
        .summary = "poll live values until interrupted, a line a poll",
        .options = {Valued<Arguments>("--interval", "MS", "monitor: the time between polls",
                                      [](Arguments& arguments, const std::string& value) {
                                          arguments.intervalMs = static_cast<uint32_t>(NumberValue(
                                              "--interval", value, 0, Arguments::kMaxIntervalMs));
                                      }),
                    Valued<Arguments>("--count", "N", "monitor: stop after N polls",
                                      [](Arguments& arguments, const std::string& value) {
                                          arguments.count = NumberValue("--count", value, 1,
                                                                        Arguments::kMaxPollCount);
                                      }),
                    Valued<Arguments>(
                        "--log", "FILE",
                        "monitor: the Monitor's log of the polls, not the diagnostics log",
                        [](Arguments& arguments, const std::string& value) {
                            if (value.empty())
                                throw CCliError::Usage("--log: the file name is empty");
                            arguments.logFile = value;
                        }),
                    JsonOption(&Arguments::json)},
        .details = MonitorDetails(),
        .read = ReadGauges,
        .run = Done(RunMonitor),
    });
    return spec;
}
