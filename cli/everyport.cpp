/*
 * Runs one command's part on several controllers at once, a thread for each link, then reports on
 * them together. RunPart gives its part a private output buffer and turns exceptions into a
 * PortEnd, so one failing port does not stop the others. RunOnEveryPort joins the threads before
 * it composes the report, so context.out is written once, by the calling thread.
 */
#include "cli/everyport.h"

#include "cli/clierror.h"
#include "cli/progressboard.h"
#include "link/link.h"
#include "link/zelexception.h"
#include "model/messagetext.h"
#include "model/numbertext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

namespace {

struct PortRun {
    PortEnd end;
    std::string lines; // what the part wrote, then the message of a failure
    double seconds = 0;
};

std::string TableLine(const std::string& port, const std::string& outcome, const std::string& count,
                      const std::string& seconds, std::size_t portWidth, std::size_t countWidth)
{
    char line[512];
    std::snprintf(line, sizeof line, "%-*s  %-38s %*s %8s\n", static_cast<int>(portWidth),
                  port.c_str(), outcome.c_str(), static_cast<int>(countWidth), count.c_str(),
                  seconds.c_str());
    return line;
}

// One part on its own thread: whatever it throws becomes its end, as the
// same failure on one port ends the whole run.
PortRun RunPart(const PortPart& part, const CommandContext& context, CLink& link, ProgressSink& row)
{
    PortRun run;
    std::ostringstream out;
    // The part gets no terminal and draws through its row instead; the cancel source is shared, so
    // one interrupt can reach every part.
    const CommandContext own{{&link}, out, nullptr, context.cancel, context.listPorts, &row};
    const auto start = std::chrono::steady_clock::now();
    // Replaces the whole end but keeps what the part had already written; the message follows it.
    const auto fail = [&](ExitCode code, const std::string& outcome, const std::string& message) {
        run.end = {code, outcome, "-"};
        out << message << '\n';
    };
    // CCliError derives from std::runtime_error, so it must be caught before std::exception or its
    // own exit code would be lost.
    try {
        run.end = part(own);
    } catch (const CCliError& e) {
        fail(e.Code(), "failed", e.what());
    } catch (const CCancelledException&) {
        fail(ExitCode::Interrupted, "interrupted", "interrupted");
    } catch (const CZelException&) {
        fail(ExitCode::NotResponding, kNotRespondingInSentence.data(), kNotResponding);
    } catch (const std::exception& e) {
        fail(ExitCode::LocalFailure, "failed", e.what());
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.lines = out.str();
    return run;
}

} // namespace

ExitCode RunOnEveryPort(const CommandContext& context, const std::string& countHeading,
                        const PortPart& part)
{
    const std::size_t count = context.links.size();
    std::vector<std::string> ports;
    for (CLink* link : context.links)
        ports.push_back(link->PortName());
    // Sized before any thread starts: each thread assigns only its own element, and the vector
    // never reallocates under them.
    std::vector<PortRun> runs(count);
    {
        CProgressBoard board(context.progressTerminal, context.cancel, ports);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                runs[i] = RunPart(part, context, *context.links[i], board.Row(i));
                board.Close(i, runs[i].end.outcome);
            });
        // Joining inside this block keeps the board alive while threads use their rows, and ends
        // it before the report is written.
        for (std::thread& thread : threads)
            thread.join();
    }

    std::size_t portWidth = 4;
    for (const std::string& port : ports)
        portWidth = std::max(portWidth, port.size());
    const std::size_t countWidth = std::max<std::size_t>(6, countHeading.size());
    std::string text = TableLine("PORT", "OUTCOME", countHeading, "SECONDS", portWidth, countWidth);
    ExitCode code = ExitCode::Done;
    for (std::size_t i = 0; i < count; ++i) {
        const PortEnd& end = runs[i].end;
        text += TableLine(ports[i], end.outcome, end.count, FixedText(runs[i].seconds, 1),
                          portWidth, countWidth);
        // The first failure in port order wins, not the first in time: ends of Done,
        // NotResponding, LocalFailure give NotResponding.
        if (code == ExitCode::Done)
            code = end.code;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Two lines written by one part each get the port's name in front; a part that wrote
        // nothing adds none.
        std::istringstream lines(runs[i].lines);
        std::string line;
        while (std::getline(lines, line))
            text += ports[i] + ": " + line + "\n";
    }
    context.out << text;
    return code;
}
