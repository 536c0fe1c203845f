// dynaskop-cli diff and restore on several controllers at once, as real
// processes against one dynaskop-sim each: one table of how each ended,
// each controller's own lines after it, and the exit status of the first
// port that did not end well.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/scratchdir.h"

#include <gmock/gmock.h>

using namespace clitest;
using testing::MatchesRegex;

namespace {

// The set saved from a controller as the simulator starts, the file the
// controllers are compared with and restored from.
class CliSeveralPorts : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        SimServer source;
        ASSERT_TRUE(source.Ok());
        const CliResult backup = RunCli(At(source.Pty(), {"backup", file}));
        ASSERT_EQ(backup.exitCode, 0) << backup.err;
    }

    // The run over the ports in the order given, with a short reply wait so
    // that a silent controller ends soon.
    static CliResult RunOn(const std::vector<const SimServer*>& sims,
                           const std::vector<std::string>& command)
    {
        std::vector<std::string> args;
        for (const SimServer* sim : sims) {
            args.push_back("--port");
            args.push_back(sim->Pty());
        }
        args.insert(args.end(), {"--retry-delay", "50", "--write-delay", "0"});
        args.insert(args.end(), command.begin(), command.end());
        return RunCli(args);
    }

    ScratchDir dir;
    const std::string file = dir.File("zl100.json");
};

// Brake Current at 10 % instead of the file's 60 %.
const std::vector<std::string> kDiffering = {"--eeprom", "11=10"};

TEST_F(CliSeveralPorts, DiffComparesEachAndEndsAsTheFirstThatIsNotEqual)
{
    SimServer equal;
    SimServer differing(kDiffering);
    SimServer silent({"--silent"});
    ASSERT_TRUE(equal.Ok() && differing.Ok() && silent.Ok());

    const CliResult r = RunOn({&equal, &differing, &silent}, {"diff", file, "--no-table"});

    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 9u) << r.out;
    EXPECT_THAT(lines[0], MatchesRegex("PORT +OUTCOME +DIFFERENCES +SECONDS"));
    EXPECT_THAT(lines[1], MatchesRegex(equal.Pty() + " +equal +0 +[0-9.]+"));
    EXPECT_THAT(lines[2], MatchesRegex(differing.Pty() + " +differs +1 +[0-9.]+"));
    EXPECT_THAT(lines[3],
                MatchesRegex(silent.Pty() + " +motor controller is not responding +- +[0-9.]+"));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
              (std::vector<std::string>{
                  equal.Pty() + ": no differences",
                  equal.Pty() + ": table not compared (--no-table)",
                  differing.Pty() + ": differs Brake Current: controller 10 %, file 60 %",
                  differing.Pty() + ": table not compared (--no-table)",
                  silent.Pty() + ": Motor controller is not responding",
              }));
    // The outcome starts under its heading, the count ends under its own.
    EXPECT_EQ(lines[2].find("differs"), lines[0].find("OUTCOME"));
    const std::size_t countEnd = lines[0].find("DIFFERENCES") + 10;
    ASSERT_LT(countEnd, lines[2].size());
    EXPECT_EQ(lines[2][countEnd], '1');
    for (const SimServer* sim : {&equal, &differing, &silent})
        EXPECT_TRUE(Writes(sim->Requests()).empty());
}

TEST_F(CliSeveralPorts, RestoreWritesEachControllerAndASilentOneGivesTheStatus)
{
    SimServer differing(kDiffering);
    SimServer silent({"--silent"});
    SimServer equal;
    ASSERT_TRUE(differing.Ok() && silent.Ok() && equal.Ok());

    const CliResult r = RunOn({&differing, &silent, &equal}, {"restore", file});

    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 9u) << r.out;
    EXPECT_THAT(lines[0], MatchesRegex("PORT +OUTCOME +WRITTEN +SECONDS"));
    EXPECT_THAT(lines[1], MatchesRegex(differing.Pty() + " +restored +1 +[0-9.]+"));
    EXPECT_THAT(lines[2],
                MatchesRegex(silent.Pty() + " +motor controller is not responding +- +[0-9.]+"));
    EXPECT_THAT(lines[3], MatchesRegex(equal.Pty() + " +restored +0 +[0-9.]+"));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
              (std::vector<std::string>{
                  differing.Pty() + ": written Brake Current",
                  differing.Pty() + ": no differences remain",
                  silent.Pty() + ": Motor controller is not responding",
                  equal.Pty() + ": nothing written",
                  equal.Pty() + ": no differences remain",
              }));
    EXPECT_EQ(Writes(differing.Requests()), (std::vector<Bytes>{WriteEeprom(11, 60)}));
    EXPECT_TRUE(Writes(silent.Requests()).empty());
    EXPECT_TRUE(Writes(equal.Requests()).empty());
    // The controller's memory now is the file's.
    EXPECT_EQ(RunCli(At(differing.Pty(), {"diff", file})).exitCode, 0);
}

TEST_F(CliSeveralPorts, RestoreDryRunAndARefusalEndEachPortOnItsOwn)
{
    SimServer differing(kDiffering);
    // Another model (EEPROM 127 holds the model code): its restore is refused
    // before any write, the other's dry run goes on.
    SimServer otherModel({"--eeprom", "127=1"});
    ASSERT_TRUE(differing.Ok() && otherModel.Ok());

    const CliResult r =
        RunOn({&differing, &otherModel}, {"restore", file, "--dry-run", "--no-table"});

    EXPECT_EQ(r.exitCode, 2) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 5u) << r.out;
    EXPECT_THAT(lines[1],
                MatchesRegex(differing.Pty() + " +nothing written \\(--dry-run\\) +0 +[0-9.]+"));
    EXPECT_THAT(lines[2], MatchesRegex(otherModel.Pty() + " +failed +- +[0-9.]+"));
    EXPECT_EQ(lines[3], differing.Pty() + ": would write Brake Current: eeprom 11 60");
    EXPECT_THAT(lines.back(), MatchesRegex(otherModel.Pty() + ": restore FILE: .*"));
    EXPECT_TRUE(Writes(differing.Requests()).empty());
    EXPECT_TRUE(Writes(otherModel.Requests()).empty());
}

TEST_F(CliSeveralPorts, DiffJsonTakesOnePortAndAsksNoController)
{
    SimServer first;
    SimServer second;
    ASSERT_TRUE(first.Ok() && second.Ok());

    const CliResult r = RunOn({&first, &second}, {"diff", file, "--json"});

    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "dynaskop-cli: diff --json works on one controller: --port '" + second.Pty() +
                         "' is one too many\n");
    EXPECT_TRUE(first.Requests().empty());
    EXPECT_TRUE(second.Requests().empty());
}

} // namespace
