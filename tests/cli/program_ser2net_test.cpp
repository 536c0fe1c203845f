// dynaskop-cli through Debian's ser2net, the serial server a bench of
// controllers is shared with, on 127.0.0.1 in front of dynaskop-sim's pty:
// through rfc2217:// and socket:// it sends the controller the very
// requests it sends over the pty and prints the same; the rate it asks over
// RFC 2217 is the rate ser2net gives its device; a server switched off in
// the middle of a table ends the run within the retry bound, and the same
// run succeeds once the server is back.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/scratchdir.h"
#include "tests/support/ser2netfixture.h"
#include "tests/upgrade/upgradetestsupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>

using namespace clitest;
using testsupport::Ser2netFixture;

namespace {

enum class Url { Rfc2217, Socket };

std::string UrlOf(const Ser2netFixture& server, Url url)
{
    return url == Url::Rfc2217 ? server.Rfc2217Url() : server.SocketUrl();
}

// The text with what stands between each start and the end after it left
// out.
std::string Blanked(std::string text, const std::string& start, const std::string& end)
{
    for (std::size_t at = text.find(start); at != std::string::npos;
         at = text.find(start, at + start.size())) {
        const std::size_t from = at + start.size();
        const std::size_t to = text.find(end, from);
        if (to == std::string::npos)
            break;
        text.erase(from, to - from);
    }
    return text;
}

// The port's name stands in some lines (an upgrade's table, the name of
// its backup file); it is the one thing that may differ from the run on the
// pty.
std::string WithoutPort(std::string text, const std::string& port)
{
    for (std::size_t at = text.find(port); at != std::string::npos; at = text.find(port, at))
        text.replace(at, port.size(), "PORT");
    return Blanked(text, "upgrade-backup-", ".json");
}

// A backup without the time it was made at.
std::string WithoutTime(const std::string& backup)
{
    return Blanked(backup, "\"time\": \"", "\"");
}

// A run's output, with each line's port name as PORT.
struct PortRun {
    int exitCode;
    std::string out;
    std::string err;
    bool operator==(const PortRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PortRun& r)
{
    return os << "exit " << r.exitCode << "\n" << r.out << r.err;
}

PortRun RunAt(const std::string& port, const std::vector<std::string>& args)
{
    const CliResult r = RunCli(At(port, args), 120000);
    return {r.exitCode, WithoutPort(r.out, port), WithoutPort(r.err, port)};
}

// Four records of four words each from FLASH word 0x100 on.
std::string ProgramFile()
{
    return HexProgram(4, [](int r) { return std::vector<int>{0xFF, r, 2, 0xFF, 3, r, 4, r}; });
}

class CliSer2net : public testing::TestWithParam<Url> {
protected:
    void SetUp() override
    {
        if (!Ser2netFixture::Available())
            GTEST_FAIL() << "ser2net is not installed (scripts/setup installs it)";
        ASSERT_TRUE(dir.Ok());
    }

    ScratchDir dir;
    WorkingDirectory inDir{dir.Path()};
};

// The commands a technician runs through a serial server, each on a
// controller of its own over the pty and over the network: the same output,
// and the same requests reach the controller (so its memory ends the same).
// 0xFF, Telnet's IAC, is in the values written and in the firmware.
TEST_P(CliSer2net, TheCommandsSendWhatTheySendOnThePtyAndPrintTheSame)
{
    std::ofstream("program.hex") << ProgramFile();
    // A backup of a controller whose settings differ, for the restore.
    {
        SimServer source({"--eeprom", "0x30=0xff", "--eeprom", "1=40", "--flash", "0x500=0xffff"});
        ASSERT_TRUE(source.Ok());
        ASSERT_EQ(RunCli(At(source.Pty(), {"backup", "saved.json"})).exitCode, 0);
    }
    std::vector<std::vector<std::string>> commands = {{"info"},
                                                      {"throttle", "--table"},
                                                      {"set", "max-current", "55"},
                                                      {"set-eeprom", "0x31", "0xff"},
                                                      {"restore", "saved.json"},
                                                      {"upgrade", "program.hex"},
                                                      {"backup", "after.json"}};
    if (UnderWine()) // the Windows build reads through the same server
        commands.resize(2);

    SimServer onPty;
    SimServer onNetwork;
    ASSERT_TRUE(onPty.Ok() && onNetwork.Ok());
    Ser2netFixture server(onNetwork.Pty());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::string url = UrlOf(server, GetParam());
    std::string ptyBackup;
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        const PortRun direct = RunAt(onPty.Pty(), command);
        ASSERT_EQ(direct.exitCode, 0) << direct;
        if (command.front() == "backup") {
            ptyBackup = WithoutTime(ScratchDir::Read("after.json"));
            std::remove("after.json");
        }
        // One client at a time: ser2net lets the device go shortly after
        // the last one left.
        ASSERT_TRUE(server.WaitForDeviceClosed(10000));
        EXPECT_EQ(RunAt(url, command), direct);
        EXPECT_EQ(onNetwork.Requests(), onPty.Requests());
    }
    if (!ptyBackup.empty()) {
        EXPECT_EQ(WithoutTime(ScratchDir::Read("after.json")), ptyBackup);
    }
}

// ser2net's configuration gives the device 19200 baud: over RFC 2217 the
// tool's rate is what the device runs at, over a raw socket the server's.
TEST_P(CliSer2net, TheDeviceRunsAtTheRateTheToolAsksOnlyOverRfc2217)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    Ser2netFixture server(sim.Pty());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    CliProcess cli({"--port", UrlOf(server, GetParam()), "--baud", "4800", "monitor", "throttle"});
    ASSERT_TRUE(cli.Started());
    ASSERT_TRUE(cli.ReadLine(30000).has_value()) << cli.Stderr();
    EXPECT_EQ(Ser2netFixture::DeviceBaud(sim.Pty()), GetParam() == Url::Rfc2217 ? 4800u : 19200u);
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait(30000), 130);
}

// The server switched off in the middle of the throttle table (259 reads,
// each answered 20 ms late): the run ends with its one line, well inside
// the retries' bound, and the same run goes through once it is back.
TEST_P(CliSer2net, AServerSwitchedOffMidTableEndsTheRunAndTheSameRunSucceedsWhenItIsBack)
{
    SimServer sim({"--latency", "20"});
    ASSERT_TRUE(sim.Ok());
    Ser2netFixture server(sim.Pty());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::string url = UrlOf(server, GetParam());

    CliProcess cli({"--port", url, "throttle", "--table"});
    ASSERT_TRUE(cli.Started());
    ASSERT_GE(sim.WaitForRequests(40, 60000).size(), 40u);
    const unsigned long long off = testsupport::NowMicros();
    server.Stop();
    const std::optional<int> status = cli.Wait(60000);
    ASSERT_TRUE(status.has_value()) << "the run did not end";
    const double seconds = static_cast<double>(testsupport::NowMicros() - off) / 1e6;
    EXPECT_TRUE(*status == 1 || *status == 3) << *status << " " << cli.Stderr();
    EXPECT_EQ(Lines(cli.Stderr()).size(), 1u) << cli.Stderr();
    EXPECT_NE(cli.Stderr().find(url), std::string::npos) << cli.Stderr();
    // Three attempts of three waits of 200 ms at most.
    EXPECT_LT(seconds, 10.0);
    RecordProperty("seconds_to_end", std::to_string(seconds));

    ASSERT_TRUE(server.Start(&error)) << error;
    const CliResult again = RunCli({"--port", url, "throttle", "--table"}, 120000);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, RunCli(At(sim.Pty(), {"throttle", "--table"}), 120000).out);
}

INSTANTIATE_TEST_SUITE_P(Urls, CliSer2net, testing::Values(Url::Rfc2217, Url::Socket),
                         [](const testing::TestParamInfo<Url>& param) {
                             return param.param == Url::Rfc2217 ? "Rfc2217" : "Socket";
                         });

} // namespace
