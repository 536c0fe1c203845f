// The adapter pulled (the simulator's end of the line gone, its pty closed:
// the line hangs up as a USB adapter's does when it is unplugged) and,
// separately, the controller frozen (the simulator stopped, its pty still
// there) in the middle of each kind of work dynaskop-cli does. A pulled
// adapter ends the run at once with "the serial adapter ... was unplugged"
// and exit status 3, a frozen controller with "Motor controller is not
// responding" and exit status 1 within its retries; neither hangs, and
// once the controller is back the same command, run again, succeeds (an
// upgrade then finishes from the bootloader).
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/scratchdir.h"
#include "tests/upgrade/upgradetestsupport.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace clitest;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

enum class Pull { Hangup, Freeze };

struct PullCase {
    const char* name;
    std::vector<std::string> command; // after the link options
    std::size_t requestsBefore;       // how far the run gets before the pull
    Pull pull;
    const char* againSays; // a line the successful run again prints ("" for any)
};

std::ostream& operator<<(std::ostream& os, const PullCase& c)
{
    return os << c.name;
}

std::string ProgramFile()
{
    return HexProgram(16, [](int r) { return std::vector<int>{r, 1, r, 2, r, 3, r, 4}; });
}

class CliCablePull : public testing::TestWithParam<PullCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        std::ofstream("program.hex") << ProgramFile();
        images = dir.File("images.json");
        StartSim({"--save", images});
        // A file of the controller as it is now, Linear table and all; a
        // restore of it later has the whole table to write.
        ASSERT_EQ(RunCli(At(sim->Pty(), {"backup", "set.json"})).exitCode, 0);
        ASSERT_EQ(RunCli(At(sim->Pty(), {"throttle-write", "SCurve"})).exitCode, 0);
        // The same controller on a line as slow as the real one, so that
        // the pull comes while the run is at the point chosen.
        sim->Stop();
        StartSim({"--load", images, "--save", images, "--baud", "9600"});
    }

    void StartSim(const std::vector<std::string>& args)
    {
        sim = std::make_unique<SimServer>(args);
        ASSERT_TRUE(sim->Ok());
    }

    std::vector<std::string> Args(const std::vector<std::string>& command) const
    {
        std::vector<std::string> args = {"--port", sim->Pty(),      "--retries",
                                         "2",      "--retry-delay", "100"};
        args.insert(args.end(), command.begin(), command.end());
        return args;
    }

    ScratchDir dir;
    WorkingDirectory inDir{dir.Path()};
    std::string images;
    std::unique_ptr<SimServer> sim;
};

TEST_P(CliCablePull, EndsWithoutAnswerAndTheSameRunSucceedsOnceTheControllerIsBack)
{
    const PullCase& c = GetParam();
    const std::size_t before = sim->Requests().size();
    const std::string pty = sim->Pty();
    CliProcess cli(Args(c.command));
    ASSERT_TRUE(cli.Started());
    ASSERT_GE(sim->WaitForRequests(before + c.requestsBefore, 30000).size(),
              before + c.requestsBefore);
    if (c.pull == Pull::Hangup)
        sim->Stop();
    else
        sim->Signal(SIGSTOP);

    const unsigned long long pulled = testsupport::NowMicros();
    const std::optional<int> status = cli.Wait(30000);
    ASSERT_TRUE(status.has_value()) << "the run did not end";
    const double seconds = static_cast<double>(testsupport::NowMicros() - pulled) / 1e6;
    if (c.pull == Pull::Hangup) {
        EXPECT_EQ(*status, 3) << cli.Stderr();
        // One line; an upgrade adds how far it got.
        EXPECT_EQ(Lines(cli.Stderr()).size(), 1u) << cli.Stderr();
        EXPECT_THAT(cli.Stderr(),
                    StartsWith("dynaskop-cli: the serial adapter " + pty + " was unplugged"));
    } else {
        EXPECT_EQ(*status, 1) << cli.Stderr();
        EXPECT_THAT(cli.Stderr(), HasSubstr("otor controller is not responding"));
    }
    // Two attempts of up to three waits of 100 ms for each transaction
    // still open; the rest is the line's and the process's own time.
    EXPECT_LT(seconds, 10.0);
    RecordProperty("seconds_to_end", std::to_string(seconds));

    if (c.pull == Pull::Hangup) {
        StartSim({"--load", images, "--save", images});
    } else {
        sim->Signal(SIGCONT);
    }
    // With the tool's own retries and waits: the run again must succeed on a
    // loaded machine too, where a reply may take longer than 100 ms.
    const CliResult again = RunCli(At(sim->Pty(), c.command));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    if (*c.againSays) {
        EXPECT_THAT(again.out, HasSubstr(c.againSays));
    }
}

const PullCase kCases[] = {
    {"ReadHangup", {"throttle", "--table"}, 40, Pull::Hangup, "curve"},
    {"ReadFreeze", {"throttle", "--table"}, 40, Pull::Freeze, "curve"},
    // The model read, then the write: pulled before its read-back.
    {"WriteHangup", {"set", "throttle-up", "5"}, 2, Pull::Hangup, "written"},
    {"WriteFreeze", {"set", "throttle-down", "2"}, 2, Pull::Freeze, "written"},
    {"MonitorHangup", {"monitor", "--interval", "0", "--count", "30"}, 20, Pull::Hangup, ""},
    {"MonitorFreeze", {"monitor", "--interval", "0", "--count", "30"}, 20, Pull::Freeze, ""},
    {"ThrottleTableHangup", {"throttle-write", "Linear"}, 60, Pull::Hangup, ""},
    {"ThrottleTableFreeze", {"throttle-write", "Linear"}, 60, Pull::Freeze, ""},
    {"RestoreHangup", {"restore", "set.json"}, 320, Pull::Hangup, "no differences remain"},
    {"RestoreFreeze", {"restore", "set.json"}, 320, Pull::Freeze, "no differences remain"},
    {"UpgradeBackupHangup", {"upgrade", "program.hex"}, 30, Pull::Hangup, "Upgrade successful"},
    {"UpgradeWriteHangup",
     {"upgrade", "program.hex"},
     290,
     Pull::Hangup,
     "controller is in its bootloader: writing without reset"},
    {"UpgradeWriteFreeze",
     {"upgrade", "program.hex"},
     290,
     Pull::Freeze,
     "controller is in its bootloader: writing without reset"},
};

std::string CaseName(const testing::TestParamInfo<PullCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(, CliCablePull, testing::ValuesIn(kCases), CaseName);

} // namespace
