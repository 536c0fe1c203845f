// dynaskop-cli upgrade and check-hex as real processes against dynaskop-sim
// on a pty: the verdicts, one controller, two at once with one silent, and
// an upgrade cut off by the simulator's end that the next run finishes.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/scratchdir.h"
#include "tests/upgrade/upgradetestsupport.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using namespace clitest;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

namespace {

constexpr int kRecords = 10;

// kRecords records of four words each from FLASH word 0x100 on: word
// 0x100 + 4r + w holds r << 8 | w + 1.
std::string ProgramFile()
{
    // Bytes go low first. The last word, r = 9 and w = 3, is made of bytes 4 and 9: 0x0904 = 2308,
    // the value the tests expect at 0x127.
    return HexProgram(kRecords, [](int r) { return std::vector<int>{1, r, 2, r, 3, r, 4, r}; });
}

// Runs in a folder of its own, where the upgrade makes its Logs folder.
class CliUpgrade : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a test starts the tool.
        std::ofstream("program.hex") << ProgramFile();
    }

    static std::string Flash(const std::string& pty, const std::string& address)
    {
        return RunCli(At(pty, {"get-flash", address})).out;
    }

    // Must stay declared before inDir, which is initialised from its path. Destruction runs the
    // other way round, so inDir ends while dir still exists.
    ScratchDir dir;
    WorkingDirectory inDir{dir.Path()};
};

TEST_F(CliUpgrade, CheckHexGivesTheVerdictAndTheFailingLine)
{
    std::ofstream("bad.hex") << HexRecord(0, 0, {1, 2}) << "\n"
                             << HexRecord(2, 0, {0x10, 0}) << "\n:00000001FF\n";
    // Over 300000 bytes: more than a 16-bit progress range, the addresses
    // going round the 64 KiB a record can name.
    std::ofstream big("big.hex");
    const std::vector<int> sixteen(16, 0x5A);
    // A record with 16 data bytes takes 44 characters with its newline, so 6818 of them and the
    // 12-character end line give 300004 bytes. They carry 109088 data bytes, or 54544 words; words
    // named again after the address wraps are counted again, while the range stays 0x0000-0x7fff.
    for (int i = 0; i < 6818; ++i)
        big << HexRecord(0, (i * 16) & 0xFFFF, sixteen) << "\n";
    big << ":00000001FF\n";
    // Flushes the stream; file_size below looks at the file on disk, not at what is still
    // buffered.
    big.close();
    ASSERT_GE(std::filesystem::file_size("big.hex"), 300000u);
    struct Case {
        const char* file;
        int exitCode;
        const char* out;
        const char* err;
    };
    // A file that was read and refused gets its verdict on stdout; one that cannot be read gets an
    // error on stderr. Both exit with 2.
    const Case cases[] = {
        {"program.hex", 0, "program.hex: verified: 40 words, FLASH 0x0100-0x0127\n", ""},
        {"big.hex", 0, "big.hex: verified: 54544 words, FLASH 0x0000-0x7fff\n", ""},
        {"bad.hex", 2, "bad.hex: refused: line 2: ERROR - bad record type '02'\n", ""},
        {"gone.hex", 2, "",
         "dynaskop-cli: check-hex FILE: Cannot read 'gone.hex': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli({"check-hex", c.file});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.file;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(CliUpgrade, OneControllerIsBackedUpWrittenAndStartedAgain)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());

    const CliResult r = RunCli(At(sim.Pty(), {"upgrade", "program.hex"}));

    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_THAT(lines[0], MatchesRegex("Parameters saved to Logs/upgrade-backup-.*\\.json"));
    EXPECT_EQ(lines[1], "Upgrade successful: 40 words written and verified");
    // "Parameters saved to " is 20 characters long, so the rest of the line is the backup's path.
    EXPECT_TRUE(std::filesystem::exists(lines[0].substr(20)));
    EXPECT_EQ(Flash(sim.Pty(), "0x100"), "flash 256 1\n");
    EXPECT_EQ(Flash(sim.Pty(), "0x127"), "flash 295 2308\n");
    EXPECT_EQ(Flash(sim.Pty(), "2"), "flash 2 10755\n");
}

TEST_F(CliUpgrade, ARefusedFileStopsTheRunBeforeAnyPortIsOpened)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    std::ofstream("short.hex") << HexRecord(0, 0, {1, 2}) << "\n";

    const CliResult r = RunCli(At(sim.Pty(), {"upgrade", "short.hex"}));

    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "dynaskop-cli: upgrade FILE: ERROR - missing end of file record\n");
    // The run has no --no-backup, so the missing Logs folder also shows that no backup was begun.
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_FALSE(std::filesystem::exists("Logs"));
}

TEST_F(CliUpgrade, TwoControllersAtOnceEachEndsItsOwnWayAndTheStatusIsTheFailure)
{
    SimServer good;
    SimServer silent({"--silent"});
    ASSERT_TRUE(good.Ok() && silent.Ok());

    const CliResult r = RunCli({"--port", good.Pty(), "--port", silent.Pty(), "--retry-delay", "50",
                                "--no-backup", "upgrade", "program.hex"});

    // One failed port decides the exit code, though the other was upgraded. Table rows follow the
    // order of the --port options.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_THAT(lines[0], MatchesRegex("PORT +OUTCOME +WORDS +SECONDS"));
    EXPECT_THAT(lines[1], MatchesRegex(good.Pty() + " +upgrade successful +40 +[0-9.]+"));
    EXPECT_THAT(lines[2],
                MatchesRegex(silent.Pty() + " +motor controller is not responding +0 +[0-9.]+"));
    EXPECT_EQ(lines[3], silent.Pty() + ": Upgrade failed: motor controller is not responding");
    EXPECT_EQ(Flash(good.Pty(), "0x127"), "flash 295 2308\n");
    EXPECT_FALSE(std::filesystem::exists("Logs"));
}

TEST_F(CliUpgrade, AnUpgradeCutOffByTheControllersEndIsFinishedByTheNextRun)
{
    const std::string images = dir.File("images.json");
    auto sim =
        std::make_unique<SimServer>(std::vector<std::string>{"--save", images, "--baud", "9600"});
    ASSERT_TRUE(sim->Ok());
    const std::string pty = sim->Pty();
    CliProcess cli(At(sim->Pty(), {"--no-backup", "upgrade", "program.hex"}));
    ASSERT_TRUE(cli.Started());
    // The mode, the start address and its read-back, the reset, a poll,
    // then a few of the file's words.
    sim->WaitForRequests(14, 20000);
    sim->Stop();

    const std::optional<int> status = cli.Wait(20000);
    ASSERT_TRUE(status.has_value()) << "the upgrade did not end";
    // The line hung up: the adapter is told as unplugged, with how far the
    // upgrade got.
    EXPECT_EQ(*status, 3);
    EXPECT_EQ(Lines(cli.Stderr()).size(), 1u) << cli.Stderr();
    EXPECT_THAT(cli.Stderr(), StartsWith("dynaskop-cli: the serial adapter " + pty +
                                         " was unplugged: Upgrade failed"));
    EXPECT_THAT(cli.Stderr(), HasSubstr("upgrade again to finish"));

    sim = std::make_unique<SimServer>(std::vector<std::string>{"--load", images});
    ASSERT_TRUE(sim->Ok());
    const CliResult r = RunCli(At(sim->Pty(), {"--no-backup", "upgrade", "program.hex"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(Lines(r.out), ElementsAre("controller is in its bootloader: writing without reset",
                                          "Upgrade successful: 40 words written and verified"));
    EXPECT_EQ(Flash(sim->Pty(), "2"), "flash 2 10755\n");
}

} // namespace
