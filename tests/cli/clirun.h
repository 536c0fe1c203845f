#pragma once

#include <string>
#include <vector>

namespace clitest {

struct CliResult {
    int exitCode = -2; // -2: did not end in time, -1: killed by a signal
    std::string out;
    std::string err;
    double seconds = 0;
};

// Runs dynaskop-cli with the arguments and waits for it to end.
CliResult RunCli(const std::vector<std::string>& args, int timeoutMs = 60000);

// The arguments that point the tool at a pty, followed by the rest.
std::vector<std::string> At(const std::string& pty, std::vector<std::string> rest);

// The lines of a text, each without its line end.
std::vector<std::string> Lines(const std::string& text);

} // namespace clitest
