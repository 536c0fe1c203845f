/*
 * Polls the controller's gauges in a loop, prints each poll, optionally records it in a log, and
 * can wait out an unplugged USB adapter. RunMonitor opens the log and identifies the adapter
 * before the first poll, then runs the poll loop inside a retry loop. A lost line reaches that
 * retry loop as a CZelException; with reconnect set, TakeUpAgain reopens the same link object and
 * polling goes on with the same count, log and settings. Cancellation and log failures leave as
 * exceptions of their own and are never retried.
 */
#include "cli/monitorcommand.h"

#include "cli/argumentvalue.h"
#include "cli/clierror.h"
#include "cli/monitorformat.h"
#include "cli/runlog.h"
#include "link/adapterwatch.h"
#include "link/zelexception.h"
#include "log/logfile.h"
#include "monitor/poller.h"
#include "platform/manualresetevent.h"
#include "platform/waitany.h"

#include <optional>

namespace {

// A monitor log that lost a line is no record of the run: the poll whose
// line failed is the run's last, and the run ends as a file that could not
// be written.
void EndIfLogFailed(CLogFile& monitorLog)
{
    // The log keeps its failure as text, and an empty text means that nothing has gone wrong, so
    // this has to be called after each step that writes.
    const std::string failure = monitorLog.Failure();
    if (!failure.empty())
        throw CCliError::Local("monitor --log: cannot write " + failure);
}

// How often the port list is looked at for an unplugged adapter.
constexpr int kAdapterLookMs = 250;

void Tell(const CommandContext& context, const std::string& line)
{
    // A context without an error stream drops the notices; they are no part of the output proper.
    if (context.err != nullptr)
        *context.err << "dynaskop-cli: " << line << std::endl;
}

// Waits for the adapter the watch knows to be listed again and opens the
// line on it; an interrupt meanwhile ends the run as interrupted, the line
// closed.
void TakeUpAgain(const CommandContext& context, CAdapterWatch& watch, const LineSettings& line,
                 platform::Event& stop)
{
    CLink& link = context.Link();
    // Said before the first look, while the link still has the name of the port that went away;
    // the adapter may come back under another.
    Tell(context, UnpluggedText(link.PortName()) + "; waiting for it to come back");
    for (;;) {
        // The first look comes before any waiting, so an adapter that is already back is taken up
        // at once.
        if (const std::optional<std::string> path = watch.Look()) {
            // A device that is there but not yet to be had (its permissions
            // not yet set) is tried again at the next look.
            const LinkOpenOutcome outcome = link.Open(*path, line);
            // A port that opens but refuses the line settings counts as not yet to be had, since
            // polling over it would not use the settings of the first connection.
            if (outcome.Opened() && !outcome.settingsRefused) {
                watch.Opened(*path);
                Tell(context, CameBackText(*path, line));
                return;
            }
            // Close comes first because the port may be open with its settings refused. Lost then
            // sets the watch back to waiting, undoing nothing but this attempt, so that the next
            // look can offer the adapter again.
            link.Close();
            watch.Lost();
        }
        // This wait is both the pause between looks and the place where an interrupt is noticed.
        // Any status but a timeout is taken as an interrupt, so the wait can last at most one look
        // interval before the loop either goes on or ends.
        if (platform::WaitAny({&stop}, {}, kAdapterLookMs).status !=
            platform::WaitStatus::Timeout) {
            link.Close();
            throw CCancelledException();
        }
    }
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
        // A header that could not be written ends the run here, before the controller is polled at
        // all.
        EndIfLogFailed(*monitorLog);
        monitorLog->SetTimestamps(true);
    }

    // The adapter to wait for, known before anything is sent.
    CAdapterWatch watch(context.listPorts);
    LineSettings line;
    if (arguments.reconnect) {
        // The watch has to learn the adapter while it is still plugged in; once it is gone, the
        // port list no longer shows what to wait for. The line settings are read below for the
        // same reason and are handed to each reopening.
        watch.Opened(context.Link().PortName());
        if (!watch.Adapter())
            throw CCliError::Usage("--reconnect: " + context.Link().PortName() +
                                   " is no USB adapter that the port list can tell apart (by "
                                   "its serial number or its USB port)");
        context.Link().Port().GetLineSettings(line);
    }

    // Stands in when the context has no cancel source, so that stop can be a plain reference and
    // the waits need no null check. It is declared before the clock, which refers to it, and so
    // outlives it.
    platform::ManualResetEvent neverSet;
    platform::Event& stop = context.cancel != nullptr ? context.cancel->Event() : neverSet;
    // A line that goes away ends the wait before the next poll as well.
    EventPollClock clock(stop, &context.Link().ClosingEvent());
    // Kept outside the retry loop, so polls made before an unplugging still count towards the
    // limit afterwards.
    uint64_t polls = 0;
    PollFields fields;
    const auto poll = [&] {
        PollOnce(context.Link(), arguments.gauges, fields);
        // Taken after the reading, so the stamp tells when the values were complete, not when the
        // poll began.
        const std::string time = PollTimeText(platform::LocalNow());
        // endl flushes each line, so a reader at the other end of a pipe sees a poll as it
        // happens.
        context.out << (arguments.json ? PollJson(time, fields, arguments.gauges)
                                       : PollLine(time, fields, arguments.gauges))
                    << std::endl;
        if (monitorLog) {
            // The line is passed as an argument to "%s" and not as the format, because a per cent
            // sign in it would otherwise be read as a conversion.
            monitorLog->Log(1, "%s", MonitorLogLine(fields).c_str());
            EndIfLogFailed(*monitorLog);
        }
        // Without a count the answer is always to go on. With a count of 3, polls becomes 1, 2 and
        // 3; the first two ask for another poll and the third ends the loop. A poll that throws
        // before this point is not counted.
        return !arguments.count || ++polls < *arguments.count;
    };
    for (;;) {
        try {
            RunPollLoop(
                clock, [&] { return arguments.intervalMs; }, poll);
            // A normal return does not say why the loop ended, so the line state decides: any
            // state but Lost means finished or interrupted. The exception thrown below is caught
            // by the handler of this same try, which puts both ways of losing the line on one
            // path.
            if (context.Link().GetLineState() != LineState::Lost)
                break;
            // Gone during the wait: as a poll that met the gone line.
            throw CZelException();
        } catch (const CCancelledException&) {
            // Handlers are tried in order, so an interruption leaves here before the link handler
            // could take it for a lost line.
            throw;
        } catch (const CZelException&) {
            // Only a lost line is waited for. A controller that stops answering on a line that is
            // still there ends the run even with --reconnect.
            if (!arguments.reconnect || context.Link().GetLineState() != LineState::Lost)
                throw;
            watch.Lost();
            TakeUpAgain(context, watch, line, stop);
        }
    }
    // Closing may write what is left, so the failure is asked for once more afterwards. A log that
    // failed is thus reported ahead of an interruption.
    if (monitorLog) {
        monitorLog->Close();
        EndIfLogFailed(*monitorLog);
    }
    if (context.cancel != nullptr && context.cancel->IsCancelled())
        throw CCancelledException();
}

namespace {

using Arguments = MonitorArguments;

// Put together at run time because the interval's limit and default come from MonitorArguments;
// changing those constants changes the help with them.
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
           "  --reconnect    when the USB adapter is unplugged, wait for the same adapter\n"
           "                 (its serial number, or its USB port) and go on polling; a\n"
           "                 line on stderr says each\n"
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
        // Each gauge is one bit, so naming it twice is the same as naming it once, and the order
        // of the words is not kept.
        arguments.gauges.set(static_cast<std::size_t>(*gauge));
    }
    // Setting without an index turns on every gauge.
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
                                          // The upper limit of 3600000 fits into 32 bits, so the
                                          // cast cannot cut the value.
                                          arguments.intervalMs = static_cast<uint32_t>(NumberValue(
                                              "--interval", value, 0, Arguments::kMaxIntervalMs));
                                      }),
                    Valued<Arguments>("--count", "N", "monitor: stop after N polls",
                                      [](Arguments& arguments, const std::string& value) {
                                          // The range starts at 1 because the count is tested only
                                          // after a poll: a count of 0 would still make one.
                                          arguments.count = NumberValue("--count", value, 1,
                                                                        Arguments::kMaxPollCount);
                                      }),
                    Valued<Arguments>(
                        "--log", "FILE",
                        "monitor: the Monitor's log of the polls, not the diagnostics log",
                        [](Arguments& arguments, const std::string& value) {
                            // RunMonitor takes an empty name to mean no log, so an empty FILE has
                            // to be refused here or the run would silently go unrecorded.
                            if (value.empty())
                                throw CCliError::Usage("--log: the file name is empty");
                            arguments.logFile = value;
                        }),
                    Switch("--reconnect",
                           "monitor: wait for an unplugged adapter to come back, then go on",
                           &Arguments::reconnect),
                    JsonOption(&Arguments::json)},
        .details = MonitorDetails(),
        .read = ReadGauges,
        .run = Done(RunMonitor),
    });
    return spec;
}
