#include "tests/cli/clirun.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace clitest {

namespace {

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Program()
{
    const std::string program = Setting("DYNASKOP_CLI_PROGRAM");
    return program.empty() ? DYNASKOP_CLI_BINARY : program;
}

} // namespace

CliProcess::CliProcess(const std::vector<std::string>& args) : ChildProcess(Program(), args) {}

bool UnderWine()
{
    return !Setting("DYNASKOP_CLI_PROGRAM").empty();
}

namespace {

CliResult RunOnce(const std::vector<std::string>& args, int timeoutMs)
{
    CliResult result;
    const unsigned long long start = testsupport::NowMicros();
    CliProcess cli(args);
    if (!cli.Started())
        return result;
    const std::optional<int> status = cli.Wait(timeoutMs);
    result.seconds = static_cast<double>(testsupport::NowMicros() - start) / 1e6;
    if (!status)
        return result;
    result.exitCode = *status;
    result.out = cli.Stdout();
    result.err = cli.Stderr();
    return result;
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args, int timeoutMs)
{
    CliResult result = RunOnce(args, timeoutMs);
    // The program tells every failure in a line. Under heavy load, Wine has
    // been seen to end a program it had not yet started with status 1 and
    // no word on either stream; such a run is not the program's, so it is
    // run once more, and said so in the test's log.
    if (UnderWine() && result.exitCode > 0 && result.out.empty() && result.err.empty()) {
        std::fprintf(stderr,
                     "Wine ended the program with status %d before it said anything; run again\n",
                     result.exitCode);
        result = RunOnce(args, timeoutMs);
    }
    return result;
}

std::vector<std::string> At(const std::string& pty, std::vector<std::string> rest)
{
    rest.insert(rest.begin(), {"--port", pty});
    return rest;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

} // namespace clitest
