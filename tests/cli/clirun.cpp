#include "clirun.h"

#include "tests/support/childprocess.h"

#include <sstream>

namespace clitest {

CliResult RunCli(const std::vector<std::string>& args, int timeoutMs)
{
    CliResult result;
    const unsigned long long start = testsupport::NowMicros();
    testsupport::ChildProcess cli(DYNASKOP_CLI_BINARY, args);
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
