#include "tests/cli/clirun.h"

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

CliResult RunCli(const std::vector<std::string>& args, int timeoutMs)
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
