// The dynaskop-sim program as the tool's tests run it: a separate process
// that prints its slave first and ends cleanly on a signal.

#include "tests/sim/ptyclient.h"
#include "tests/support/childprocess.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace simtest {
namespace {

// Upper bound for waits that should succeed: a start, a reply or an exit. Checks that nothing
// happens use short waits of their own, since they sit out the whole time.
constexpr int kTimeoutMs = 5000;

// Starts the program and returns the slave path from its first line.
std::string StartedSlave(testsupport::ChildProcess& p)
{
    EXPECT_TRUE(p.Started());
    const std::optional<std::string> first = p.ReadLine(kTimeoutMs);
    if (!first) {
        ADD_FAILURE() << "no first line; stderr: " << p.Stderr();
        return {};
    }
    EXPECT_EQ(first->rfind("PTY /dev/pts/", 0), 0u) << *first;
    // "PTY " is four characters, so "PTY /dev/pts/3" gives "/dev/pts/3". Without a line, or with
    // nothing after the prefix, the result is empty, which callers have to check for or let Open
    // fail on.
    return first->size() > 4 ? first->substr(4) : std::string();
}

std::string LinkTarget(const std::string& link)
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // missing path, or one that is no link, gives -1 and so an empty string; the link's target
    // need not exist.
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

TEST(SimProgramTest, PrintsTheSlaveFirstHonoursLinkAndEepromAndEndsOnSigterm)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string link = dir.File("controller");
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--link", link, "--eeprom", "127=5",
                                                      "--eeprom", "0x7D=0x5D", "--frozen"});
    const std::string slave = StartedSlave(p);
    ASSERT_FALSE(slave.empty());
    // The link must already be in place once the first line is out: there is no further wait here.
    EXPECT_EQ(LinkTarget(link), slave);

    PtyClient line;
    ASSERT_TRUE(line.Open(link)); // through the link, as a tool configured with it would
    line.Write(Request(2, 127));
    EXPECT_EQ(line.Read(7, kTimeoutMs), Reply(2, 127, 0, 5, 0));
    line.Write(Request(2, 125));
    EXPECT_EQ(line.Read(7, kTimeoutMs), (Bytes{0xB5, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0x6F}));

    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
    struct stat st;
    // lstat looks at the link itself. stat would follow it to the slave, which is gone with the
    // process, and so fail even if the link had been left behind.
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link is removed at exit";
    EXPECT_EQ(p.RestOfStdout(), "");
    EXPECT_EQ(p.Stderr(), "");
}

TEST(SimProgramTest, SigintEndsItCleanlyToo)
{
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {});
    ASSERT_FALSE(StartedSlave(p).empty());
    p.Signal(SIGINT);
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
}

TEST(SimProgramTest, EndOfStdinEndsItWhenAsked)
{
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--exit-on-eof"});
    ASSERT_FALSE(StartedSlave(p).empty());
    // An empty result means that the wait ran out with the process still alive.
    EXPECT_FALSE(p.Wait(100)) << "it runs while stdin is open";
    p.CloseStdin();
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
}

TEST(SimProgramTest, ReplacesAStaleLinkButNoOtherFile)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string stale = dir.File("stale");
    // The link points nowhere, so a check that follows links would take the path for unused.
    ASSERT_EQ(symlink("/dev/pts/nonexistent", stale.c_str()), 0);
    {
        testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--link", stale});
        const std::string slave = StartedSlave(p);
        EXPECT_EQ(LinkTarget(stale), slave);
        p.Signal(SIGTERM);
        EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
    }
    const std::string plain = dir.File("plain");
    ScratchDir::Write(plain, "keep me");
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--link", plain});
    // A regular file at the link path must end the program with exit code 1, as opposed to 2 for a
    // bad command line.
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(1));
    EXPECT_EQ(ScratchDir::Read(plain), "keep me");
}

TEST(SimProgramTest, TraceFileGetsOneLinePerEntryAsItHappens)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string trace = dir.File("trace.txt");
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--trace", trace, "--eeprom", "125=0x5D"});
    PtyClient line;
    ASSERT_TRUE(line.Open(StartedSlave(p)));
    line.Write(Request(2, 125));
    ASSERT_EQ(line.Read(7, kTimeoutMs).size(), 7u);
    // Flushed as it happens: readable while the program still runs.
    const std::string text = ScratchDir::Read(trace);
    const std::size_t nl = text.find('\n');
    ASSERT_NE(nl, std::string::npos) << text;
    const std::string first = text.substr(0, nl);
    const std::size_t space = first.find(' ');
    ASSERT_NE(space, std::string::npos);
    EXPECT_EQ(first.substr(space), " request 5b 02 7d 00 00 00 26");
    const std::string stamp = first.substr(0, space);
    // For "12.345678" the size is 9 and the dot is at 2, which is 9 - 7.
    ASSERT_EQ(stamp.find('.'), stamp.size() - 7) << "seconds and six digits of microseconds";
    EXPECT_NE(text.find(" reply b5 02 7d 00 5d 00 6f\n"), std::string::npos) << text;
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
}

TEST(SimProgramTest, SaveWritesTheImagesAtExitAndLoadReadsThem)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string file = dir.File("images.json");
    {
        testsupport::ChildProcess p(
            DYNASKOP_SIM_BINARY, {"--save", file, "--eeprom", "127=7", "--flash", "0x2000=0x1234"});
        PtyClient line;
        ASSERT_TRUE(line.Open(StartedSlave(p)));
        line.Write(Request(3, 9, 0, 11)); // a write the tool makes while it runs
        // This read-back has to come before the signal: writes get no reply, so its answer is the
        // sign that cell 9 has been set.
        line.Write(Request(2, 9, 0, 11));
        ASSERT_EQ(line.Read(7, kTimeoutMs), Reply(2, 9, 0, 11, 0));
        p.Signal(SIGTERM);
        ASSERT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
    }
    const auto doc = nlohmann::json::parse(ScratchDir::Read(file));
    // Keys are upper-case hex, two digits for EEPROM and four for flash, so cell 127 is "0x7F".
    // Values are plain JSON numbers.
    EXPECT_EQ(doc["eeprom"]["0x7F"], 7);
    EXPECT_EQ(doc["eeprom"]["0x09"], 11);
    EXPECT_EQ(doc["flash"]["0x2000"], 0x1234);

    // The second run tells the sources apart: the 11 in cell 9 comes from the file, whereas cell
    // 127 is 7 in the file and 9 on the command line.
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--load", file, "--eeprom", "127=9"});
    PtyClient line;
    ASSERT_TRUE(line.Open(StartedSlave(p)));
    line.Write(Request(2, 9));
    EXPECT_EQ(line.Read(7, kTimeoutMs), Reply(2, 9, 0, 11, 0));
    line.Write(Request(2, 127));
    EXPECT_EQ(line.Read(7, kTimeoutMs), Reply(2, 127, 0, 9, 0)) << "--eeprom applies after --load";
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
}

TEST(SimProgramTest, FaultOptionsReachTheController)
{
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY,
                                {"--wrong-address", "--noise", "3", "--baud", "19200"});
    PtyClient line;
    ASSERT_TRUE(line.Open(StartedSlave(p)));
    const uint64_t start = NowMicros();
    line.Write(Request(2, 50));
    std::size_t skipped = 0;
    const std::optional<Bytes> reply = line.ReadReply(kTimeoutMs, &skipped);
    const uint64_t took = NowMicros() - start;
    ASSERT_TRUE(reply);
    EXPECT_EQ(skipped, 3u);
    EXPECT_EQ((*reply)[2], 51);
    // Seven request bytes, three of noise and seven of reply, at ten bits each: 10,000,000 / 19200
    // rounds down to 520 microseconds a byte, so the 17 bytes take at least 8840.
    EXPECT_GE(took, (7 + 3 + 7) * (10'000'000u / 19200));
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
}

TEST(SimProgramTest, SilentOptionGivesNoReplies)
{
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--silent"});
    PtyClient line;
    ASSERT_TRUE(line.Open(StartedSlave(p)));
    line.Write(Request(2, 1));
    EXPECT_TRUE(line.Read(1, 150).empty());
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
}

TEST(SimProgramTest, HelpListsTheOptionsAndExitsZero)
{
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, {"--help"});
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(0));
    const std::string text = p.RestOfStdout();
    // Just the option names are looked for, so the rest of the help text may be reworded.
    for (const char* option :
         {"--link", "--silent", "--drop", "--corrupt", "--noise", "--latency", "--no-stick",
          "--wrong-address", "--baud", "--load", "--save", "--eeprom", "--frozen", "--trace"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

// The name becomes part of the generated test name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct BadOptionCase {
    const char* name;
    std::vector<std::string> args;
};

class SimBadOptionTest : public ::testing::TestWithParam<BadOptionCase> {};

TEST_P(SimBadOptionTest, GivesOneLineAndExitCode2)
{
    testsupport::ChildProcess p(DYNASKOP_SIM_BINARY, GetParam().args);
    EXPECT_EQ(p.Wait(kTimeoutMs), std::optional<int>(2));
    const std::string err = p.Stderr();
    ASSERT_FALSE(err.empty());
    // The first newline must also be the last character, which means exactly one line. The check
    // for an empty string has to come first: there find gives npos and size() - 1 wraps around to
    // the same value, so this comparison would pass.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(p.RestOfStdout(), "") << "no PTY line for a bad command line";
}

// EEPROM addresses end at 255 and values at 0xFF, flash addresses at 0xFFFF; 0x100 and 0x10000 are
// each one past the end. 4000000000 still fits in 32 unsigned bits, so an overflow check of that
// width would let it through.
INSTANTIATE_TEST_SUITE_P(
    Bad, SimBadOptionTest,
    ::testing::Values(BadOptionCase{"UnknownOption", {"--bogus"}},
                      BadOptionCase{"StrayArgument", {"stray"}},
                      BadOptionCase{"MissingNumber", {"--drop"}},
                      BadOptionCase{"NotANumber", {"--drop", "x"}},
                      BadOptionCase{"NegativeNumber", {"--baud", "-1"}},
                      BadOptionCase{"AddressTooLarge", {"--eeprom", "300=1"}},
                      BadOptionCase{"NoValue", {"--eeprom", "5"}},
                      BadOptionCase{"ValueTooLarge", {"--eeprom", "5=0x100"}},
                      BadOptionCase{"FlashAddressTooLarge", {"--flash", "0x10000=1"}},
                      BadOptionCase{"FlagWithValue", {"--silent=yes"}},
                      BadOptionCase{"TooMuchNoise", {"--noise", "4000000000"}}),
    [](const ::testing::TestParamInfo<BadOptionCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace simtest
