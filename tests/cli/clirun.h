#pragma once

#include "tests/support/childprocess.h"

#include <string>
#include <vector>

namespace clitest {

// dynaskop-cli as a child process. The program is this build's, unless
// DYNASKOP_CLI_PROGRAM names another: the Windows build's, through a
// launcher that runs it under Wine.
class CliProcess : public testsupport::ChildProcess {
public:
    explicit CliProcess(const std::vector<std::string>& args);
};

// The program is the Windows build's under Wine, which cannot do everything
// a test may ask of it; such a test says why and skips.
bool UnderWine();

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
