// dynaskop-cli monitor as a real process against dynaskop-sim: the lines it
// prints, the monitor log it records, how it ends and what it refuses.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace clitest;

namespace {

// Throttle 128, temperature 623, voltage 353, output current 120, error
// flags 0, and the values held still.
const std::vector<std::string> kKnownValues = {
    "--frozen", "--ram", "32=128", "--ram", "33=0",   "--ram", "44=0x6F", "--ram", "45=2", "--ram",
    "57=97",    "--ram", "58=1",   "--ram", "96=120", "--ram", "97=0",    "--ram", "59=0"};

// Whether text has the shape, where '9' stands for any digit.
bool Shaped(const std::string& text, const std::string& shape)
{
    // Equal lengths are checked first, which keeps the index into shape within bounds below.
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '9' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i])
            return false;
    return true;
}

constexpr char kTime[] = "9999-99-99T99:99:99.999";
constexpr char kHeader[] = "TimeStamp,ThrottlePos,DiodeTemp,BatteryVoltage,OutputCurrent,"
                           "BatteryCurrent,ErrorFlags\r\n";
// A poll of every gauge in the monitor log, time stamp and line end included.
constexpr std::size_t kLogLineSize =
    std::string_view("99/99/99 99:99:99.999  50,31.5,36.2,120.0,60.2,0x00\r\n").size();

// Lists the requests in the order they are expected, one whole poll after another: addresses a and
// b with two polls give a, b, a, b. The order counts, since the result is compared with the
// simulator's whole trace.
std::vector<Bytes> RamReads(std::initializer_list<uint8_t> addresses, int polls)
{
    std::vector<Bytes> reads;
    for (int i = 0; i < polls; ++i)
        for (uint8_t address : addresses)
            reads.push_back(Request(4, address));
    return reads;
}

// Every line: a time stamp, then the text.
void ExpectLines(const std::string& out, std::size_t count, const std::string& afterTime)
{
    const std::vector<std::string> lines = Lines(out);
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(lines.size(), count) << out;
    const std::size_t stamp = std::string(kTime).size();
    for (const std::string& l : lines) {
        EXPECT_TRUE(Shaped(l.substr(0, stamp), kTime)) << l;
        // substr throws when it starts past the end, so a line shorter than the stamp is cut at
        // its own length and fails the comparison instead.
        EXPECT_EQ(l.substr(std::min(stamp, l.size())), afterTime);
    }
}

TEST(CliMonitor, PrintsALineAPollWithEveryGaugeByDefault)
{
    SimServer sim(kKnownValues);
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"monitor", "--count", "2", "--interval", "0"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The expected battery current agrees with the output current scaled by the throttle: 120 x
    // 128 / 255 = 60.2.
    ExpectLines(r.out, 2,
                " throttle 50 % temperature 31.5 \u00B0C battery-voltage 36.2 Volts "
                "output-current 120.0 Amps battery-current 60.2 Amps error-flags 0x00");
    // Five requests a poll serve six gauges. Temperature and voltage are set as two bytes each,
    // yet only the lower address is asked for.
    EXPECT_EQ(sim.Requests(), RamReads({0x2C, 0x39, 0x3B, 0x20, 0x60}, 2));
}

TEST(CliMonitor, NamedGaugesAsJsonReadWhatTheyNeed)
{
    SimServer sim(kKnownValues);
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(
        At(sim.Pty(), {"monitor", "--json", "--count", "1", "error-flags", "battery-current"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    const std::string line = Lines(r.out)[0];
    const std::string head = "{\"time\":\"";
    // Guards the substr calls below, which would throw on a line too short to hold the time stamp.
    ASSERT_GT(line.size(), head.size() + 23) << line;
    EXPECT_EQ(line.substr(0, head.size()), head);
    EXPECT_TRUE(Shaped(line.substr(head.size(), 23), kTime)) << line;
    // The gauges come in the tool's own order, not that of the command line, where error-flags was
    // named first.
    EXPECT_EQ(line.substr(head.size() + 23),
              "\",\"battery-current\":60.2,\"error-flags\":\"0x00\"}");
    // Battery current has no read of its own: it needs the throttle (0x20) and the output current
    // (0x60), though neither was named or is printed.
    EXPECT_EQ(sim.Requests(), RamReads({0x3B, 0x20, 0x60}, 1));
}

TEST(CliMonitor, LogsInTheMonitorsFormatAndAnInterruptLeavesItComplete)
{
    SimServer sim(kKnownValues);
    ASSERT_TRUE(sim.Ok());
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("Monitor.log");
    CliProcess cli(At(sim.Pty(), {"monitor", "--interval", "60000", "--log", path, "error-flags"}));
    ASSERT_TRUE(cli.Started());
    ASSERT_TRUE(cli.ReadLine(30000).has_value()); // the first poll is out
    const unsigned long long signalled = testsupport::NowMicros();
    cli.Signal(SIGINT);
    const std::optional<int> status = cli.Wait(30000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
    EXPECT_EQ(cli.Stderr(), "dynaskop-cli: interrupted\n");
    // The minute's wait was cut short.
    EXPECT_LT((testsupport::NowMicros() - signalled) / 1e6, 5.0);

    const std::string content = ScratchDir::Read(path);
    const std::string header = kHeader;
    EXPECT_EQ(content.substr(0, header.size()), header);
    EXPECT_TRUE(Shaped(content.substr(header.size()), "99/99/99 99:99:99.999  ,,,,,0x00\r\n"))
        << content;
}

// A log that cannot be written: the file reaches the size the program may
// write (the limit is the child's for its whole life, as a full disk would
// be; the full device is refused at the open as not a regular file). The
// monitor log ends the run after the poll whose line failed, as a file not written; the diagnostics
// log (--log of a command other than monitor) is told once and the command ends as it would have.
TEST(CliMonitor, ALogThatCannotBeWrittenIsToldOnceWithTheFileAndTheReason)
{
    if (UnderWine())
        GTEST_SKIP() << "the file-size limit is a Linux fixture, not tried under Wine";
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string file = dir.File("Monitor.log");
    const std::size_t header = std::string_view(kHeader).size();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        rlim_t sizeLimit;
        int exitCode;
        std::optional<std::size_t> polls; // none: the output of the command without a log
        std::string err;
        std::optional<std::size_t> logSize; // of file, when it is the log
    };
    const Case cases[] = {
        {"monitor log, file too large",
         {"monitor", "--count", "10", "--interval", "0", "--log", file},
         header + 2 * kLogLineSize + 10,
         3,
         3,
         "dynaskop-cli: monitor --log: cannot write " + file + ": File too large\n",
         header + 2 * kLogLineSize + 10},
        {"diagnostics log, file too large",
         {"--log", file, "--log-level", "4", "info"},
         200,
         0,
         std::nullopt,
         "dynaskop-cli: --log: cannot write " + file + ": File too large\n",
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimServer sim(kKnownValues);
        ASSERT_TRUE(sim.Ok());
        ScratchDir::Write(file, "the previous run's log\r\n");
        std::optional<CliProcess> cli;
        {
            const FileSizeLimit limit(c.sizeLimit);
            cli.emplace(At(sim.Pty(), c.args));
        }
        ASSERT_TRUE(cli->Started());
        const std::optional<int> status = cli->Wait(60000);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.exitCode) << cli->Stderr();
        if (c.polls)
            EXPECT_EQ(Lines(cli->Stdout()).size(), *c.polls) << cli->Stdout();
        else
            EXPECT_EQ(cli->Stdout(), RunCli(At(sim.Pty(), {"info"})).out);
        EXPECT_EQ(cli->Stderr(), c.err);
        std::vector<std::string> backups;
        for (const std::string& name : dir.Entries())
            if (name != "Monitor.log")
                backups.push_back(ScratchDir::Read(dir.File(name)));
        if (c.logSize) {
            EXPECT_EQ(ScratchDir::Read(file).size(), *c.logSize);
            // The previous run's log stays where it was moved to.
            EXPECT_EQ(backups, std::vector<std::string>{"the previous run's log\r\n"});
        } else {
            EXPECT_EQ(ScratchDir::Read(file), "the previous run's log\r\n");
            EXPECT_TRUE(backups.empty());
        }
        for (const std::string& name : dir.Entries())
            std::filesystem::remove(dir.File(name));
    }
}

TEST(CliMonitor, ASilentControllerEndsItWithTheMessage)
{
    SimServer sim({"--silent"});
    ASSERT_TRUE(sim.Ok());
    // The short delay only keeps the test quick; the outcome must be the same as with the default
    // waits.
    const CliResult r = RunCli(At(sim.Pty(), {"--retry-delay", "20", "monitor", "throttle"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Motor controller is not responding\n");
}

TEST(CliMonitor, BadArgumentsAreRefusedBeforeAnythingIsSent)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    // Each row pairs a command line with the word its message must name. An interval of 3600001 is
    // one millisecond over an hour, and a count must be at least 1. The last row has a valid
    // count, but on a command that does not take one.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"monitor", "--interval", "-5"}, "--interval"},
        {{"monitor", "--interval", "3600001"}, "--interval"},
        {{"monitor", "--count", "0"}, "--count"},
        {{"monitor", "--count", "many"}, "--count"},
        {{"monitor", "throttle", "speed"}, "'speed'"},
        {{"info", "--count", "3"}, "--count"},
    };
    for (const auto& [args, named] : cases) {
        const CliResult r = RunCli(At(sim.Pty(), args));
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    }
    // One simulator serves all the rows, so this single check covers every refusal above.
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{});
}

} // namespace
