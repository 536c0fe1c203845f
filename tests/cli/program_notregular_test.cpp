// dynaskop-cli as a real process given a FIFO or a device where it reads or
// writes a file: each command refuses it at once, names it, and sends the
// controller nothing.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <optional>

using namespace clitest;

namespace {

// A command with FILE where the path goes, its exit status for a file it
// cannot take, and what its message says before the path.
struct FileUse {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string prefix;
};

void PrintTo(const FileUse& use, std::ostream* out)
{
    *out << use.name;
}

std::vector<std::string> WithPath(std::vector<std::string> args, const std::string& path)
{
    for (std::string& arg : args)
        if (arg == "FILE")
            arg = path;
    return args;
}

class CliNotRegularFile : public testing::TestWithParam<FileUse> {};

TEST_P(CliNotRegularFile, IsRefusedAtOnceWithNothingSent)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    // Under Wine the Windows names of a device; a Linux FIFO is nothing
    // that Windows has.
    std::optional<GuardedFifo> fifo;
    std::vector<std::string> paths;
    if (UnderWine()) {
        paths = {"NUL"};
    } else {
        fifo.emplace(dir.File("fifo"));
        ASSERT_TRUE(fifo->Ok());
        paths = {fifo->Path(), "/dev/null", "/dev/zero"};
    }
    const FileUse& use = GetParam();
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Without the refusal the FIFO holds the open, and the bound ends
        // the run (-2).
        const CliResult r = RunCli(At(sim.Pty(), WithPath(use.args, path)), 20000);
        EXPECT_EQ(r.exitCode, use.exitCode) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "dynaskop-cli: " + use.prefix + path + ": not a regular file\n");
    }
    // Had any byte gone out, the trace would show it ahead of this request.
    ASSERT_EQ(RunCli(At(sim.Pty(), {"get-eeprom", "0"})).exitCode, 0);
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{ReadEeprom(0)});
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliNotRegularFile,
    testing::Values(FileUse{"Diff", {"diff", "FILE"}, 2, "diff FILE: "},
                    FileUse{"Restore", {"restore", "FILE"}, 2, "restore FILE: "},
                    FileUse{"CheckHex", {"check-hex", "FILE"}, 2, "check-hex FILE: "},
                    FileUse{"Upgrade", {"upgrade", "FILE"}, 2, "upgrade FILE: "},
                    FileUse{"Log", {"--log", "FILE", "info"}, 3, "--log: "},
                    FileUse{
                        "MonitorLog", {"monitor", "--log", "FILE", "--count", "1"}, 3, "--log: "}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
