// dynaskop-cli as a real process: what it does when the controller is
// silent, the device or a file is not there, the command line is wrong, or
// the user interrupts it; and its help.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/file.h>
#include <unistd.h>

using namespace clitest;

namespace {

TEST(CliFailure, SilentControllerExitsOneWithTheMessage)
{
    SimServer sim({"--silent"});
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"info"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Motor controller is not responding\n");
    EXPECT_EQ(r.out, "");
    // Three waits of 200 ms for each of three attempts: about 1.8 s. Waits
    // of the port's own 5 s read time-out would have taken 45 s; the bound
    // leaves room for a loaded machine and Wine's start.
    EXPECT_LT(r.seconds, 20.0);
    // The first read was tried once per attempt, and nothing after it.
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>(3, ReadEeprom(127)));
}

// A port that cannot be had is a local failure with the reason in words,
// and nothing is sent.
TEST(CliFailure, PortsThatCannotBeOpenedAreLocalFailuresWithTheReason)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string file = dir.File("plain.txt");
    ScratchDir::Write(file, "not a line");
    struct Case {
        std::string port;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"/nonexistent/ttyDYN", "no such device"},
        {file, "not a serial line"},
        {dir.Path(), "not a serial line"},
    };
    if (UnderWine()) {
        // Windows' own names: a COM port that is not there, the null device
        // and the console.
        cases.push_back({"COM250", "no such device"});
        cases.push_back({"NUL", "not a serial line"});
        cases.push_back({"CON", "not a serial line"});
    } else {
        cases.push_back({"/dev/null", "not a serial line"});
    }
    for (const Case& c : cases) {
        const CliResult r = RunCli({"--port", c.port, "info"});
        EXPECT_EQ(r.exitCode, 3) << c.port;
        EXPECT_EQ(r.out, "") << c.port;
        EXPECT_EQ(r.err, "dynaskop-cli: cannot open port '" + c.port + "': " + c.reason + "\n");
    }
}

TEST(CliFailure, DeviceHeldByAnotherProgramIsALocalFailure)
{
    if (UnderWine())
        GTEST_SKIP() << "Wine opens a device that a Linux program holds";
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const int holder = open(sim.Pty().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    const CliResult r = RunCli(At(sim.Pty(), {"info"}));
    close(holder);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find(sim.Pty()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("in use by another program"), std::string::npos) << r.err;
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{});
}

TEST(CliFailure, UncreatableExportFileIsReportedBeforeTheControllerIsRead)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"export-errors", "/nonexistent/dir/errors.txt"}));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("/nonexistent/dir/errors.txt"), std::string::npos) << r.err;
    EXPECT_EQ(RunCli(At(sim.Pty(), {"get-eeprom", "0"})).exitCode, 0);
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{ReadEeprom(0)});
}

struct BadCase {
    std::vector<std::string> args;
    std::vector<std::string> messageParts; // the argument, and what it allows
};

std::ostream& operator<<(std::ostream& os, const BadCase& c)
{
    for (const std::string& a : c.args)
        os << a << ' ';
    return os;
}

class CliBadArguments : public testing::TestWithParam<BadCase> {};

TEST_P(CliBadArguments, ExitTwoWithOneLineAndNothingSent)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), GetParam().args));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("dynaskop-cli: ", 0), 0u) << r.err;
    for (const std::string& part : GetParam().messageParts)
        EXPECT_NE(r.err.find(part), std::string::npos) << r.err << " lacks " << part;

    // Had any byte gone out, it would reach the controller ahead of this
    // request, and the trace would show it or a garbled packet before it.
    ASSERT_EQ(RunCli(At(sim.Pty(), {"get-eeprom", "0"})).exitCode, 0);
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{ReadEeprom(0)});
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadArguments,
    testing::Values(
        BadCase{{}, {"no command", "info", "reset"}},
        BadCase{{"frobnicate"}, {"unknown command 'frobnicate'", "get-eeprom", "export-errors"}},
        // A word the user typed is quoted on the one line, its control
        // characters shown rather than sent to the terminal.
        BadCase{{"info\n\x1b[2J"}, {"unknown command 'info\\x0a\\x1b[2J'"}},
        BadCase{{"upgrade", "gone.hex"}, {"upgrade FILE: Cannot read 'gone.hex'"}},
        BadCase{{"upgrade", "x.hex", "--dry-run"}, {"--dry-run does not apply to upgrade"}},
        BadCase{{"info", "--no-backup"}, {"--no-backup does not apply to info", "upgrade"}},
        BadCase{{"--frob", "info"}, {"unknown option '--frob'", "--port"}},
        BadCase{{"info", "-x"}, {"unknown option '-x'"}},
        BadCase{{"info", "--json=yes"}, {"--json takes no value"}},
        BadCase{{"info", "extra"}, {"info", "unexpected argument 'extra'"}},
        BadCase{{"get-eeprom"}, {"get-eeprom", "missing ADDR"}},
        BadCase{{"set-flash", "0x1000"}, {"set-flash", "missing VALUE"}},
        BadCase{{"get-eeprom", "256"}, {"get-eeprom ADDR", "256", "0-255"}},
        BadCase{{"get-ram", "0x100"}, {"get-ram ADDR", "0x100", "0-255"}},
        BadCase{{"get-flash", "65536"}, {"get-flash ADDR", "65536", "0-65535"}},
        BadCase{{"set-eeprom", "256", "1"}, {"set-eeprom ADDR", "0-255"}},
        BadCase{{"set-eeprom", "7", "256"}, {"set-eeprom VALUE", "256", "0-255"}},
        BadCase{{"set-flash", "0x1000", "0x10000"}, {"set-flash VALUE", "0x10000", "0-65535"}},
        BadCase{{"get-eeprom", "seven"}, {"get-eeprom ADDR", "'seven' is not a number", "0-255"}},
        BadCase{{"get-eeprom", "-1"}, {"get-eeprom ADDR", "'-1' is not a number"}},
        BadCase{{"get-flash", "0x"}, {"get-flash ADDR", "not a number"}},
        BadCase{{"set", "max-speed", "5"}, {"unknown parameter 'max-speed'", "plug-brake"}},
        BadCase{{"set", "max-current", "101"}, {"set max-current", "101", "0-100"}},
        BadCase{{"set", "throttle-up", "16"}, {"set throttle-up", "0-15"}},
        BadCase{{"set", "brake-current", "lots"}, {"set brake-current", "not a number"}},
        BadCase{{"set", "under-voltage", "17.05"}, {"set under-voltage", "'17.05'", "Volts"}},
        BadCase{{"set", "over-voltage", "95.0"}, {"set over-voltage", "15.0-90.0"}},
        BadCase{{"set", "plug-brake", "yes"}, {"set plug-brake", "on or off"}},
        BadCase{{"set", "max-current", "50", "--json"}, {"--json does not apply to set"}},
        BadCase{{"throttle-write", "Custom"}, {"throttle-write CURVE", "Custom", "Linear"}},
        BadCase{{"throttle-write", "Wobbly"}, {"unknown curve 'Wobbly'", "Inductive"}},
        BadCase{{"throttle-write", "Linear", "--sensor", "9V"}, {"--sensor", "'9V'", "0-5V"}},
        BadCase{{"throttle", "--sensor", "1"}, {"--sensor does not apply to throttle"}},
        BadCase{{"--retries", "100", "info"}, {"--retries", "100", "0-99"}},
        BadCase{{"--retry-delay", "soon", "info"}, {"--retry-delay", "not a number"}},
        BadCase{{"--write-delay", "60001", "info"}, {"--write-delay", "0-60000"}},
        BadCase{{"--log-level", "6", "info"}, {"--log-level", "0-5"}},
        BadCase{{"--baud", "fast", "info"}, {"--baud", "not a number"}},
        BadCase{{"--baud", "0", "info"}, {"--baud", "50-4000000"}},
        BadCase{{"--line", "9N1", "info"}, {"--line", "'9N1'", "data bits 5-8"}},
        BadCase{{"--line", "8M1", "info"}, {"--line", "'8M1'", "parity N, O or E"}},
        BadCase{{"--line", "8N3", "info"}, {"--line", "'8N3'", "stop bits 1 or 2"}},
        BadCase{{"--line", "8N1.5", "info"}, {"--line", "'8N1.5'"}},
        BadCase{{"--line", "", "info"}, {"--line", "''"}},
        BadCase{{"--handshake", "RTS/CTS", "info"},
                {"--handshake", "'RTS/CTS'", "none, xonxoff, rts or both"}},
        // A pty keeps 8 data bits without parity only: the frame is refused.
        BadCase{{"--line", "7E1", "info"}, {"--line, --handshake", "does not take 9600 7E1"}},
        BadCase{{"info", "--log"}, {"--log needs FILE"}}));

TEST(CliHelp, ToolAndEveryCommandHaveHelpAndNothingIsOpened)
{
    const CliResult tool = RunCli({"--help"});
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_EQ(tool.err, "");
    EXPECT_EQ(tool.out.rfind("Usage: dynaskop-cli [OPTION]... COMMAND [ARG]...\n", 0), 0u);
    EXPECT_NE(tool.out.find("Exit status:"), std::string::npos);

    // On either platform's build, wherever it stands.
    const CliResult version = RunCli({"info", "--no-such-option", "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out.rfind("dynaskop-cli " DYNASKOP_PROJECT_VERSION "\n", 0), 0u)
        << version.out;

    for (const char* command :
         {"info", "get-eeprom", "get-ram", "get-flash", "set-eeprom", "set-flash", "set",
          "throttle", "throttle-write", "export-errors", "reset", "monitor"}) {
        EXPECT_NE(tool.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        // A device that does not exist: help must not try to open it.
        const CliResult r = RunCli({"--port", "/nonexistent/ttyDYN", command, "--help"});
        EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
        EXPECT_EQ(r.out.rfind(std::string("Usage: dynaskop-cli [options] ") + command, 0), 0u)
            << r.out;
        EXPECT_NE(r.out.find("Output"), std::string::npos) << command;
    }
}

TEST(CliInterrupt, SigintEndsAThrottleReadAndFreesThePort)
{
    // Paced like the real line, the read takes about 3.8 s.
    SimServer sim({"--baud", "9600"});
    ASSERT_TRUE(sim.Ok());
    CliProcess cli(At(sim.Pty(), {"throttle"}));
    ASSERT_TRUE(cli.Started());
    ASSERT_GE(sim.WaitForRequests(40, 30000).size(), 40u);
    cli.Signal(SIGINT);

    const std::optional<int> status = cli.Wait(30000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
    EXPECT_EQ(cli.Stdout(), "");
    EXPECT_NE(cli.Stderr().find("interrupted"), std::string::npos) << cli.Stderr();
    const std::size_t sent = sim.Requests().size();
    EXPECT_LT(sent, 259u);

    // The port was closed properly: the next run opens it at once.
    const CliResult next = RunCli(At(sim.Pty(), {"get-eeprom", "0"}));
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(sim.Requests().size(), sent + 1);
}

// A second copy of the tool cannot take the port that the first one holds
// (on Windows, the device is opened without sharing).
TEST(CliFailure, PortHeldByAnotherCopyIsALocalFailure)
{
    if (UnderWine())
        GTEST_SKIP() << "Wine does not keep a serial device opened without sharing from a second "
                        "opening; Windows does";
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    CliProcess first(At(sim.Pty(), {"monitor", "--interval", "60000", "error-flags"}));
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.ReadLine(30000).has_value()); // it holds the port now
    const std::size_t sent = sim.Requests().size();
    const CliResult second = RunCli(At(sim.Pty(), {"info"}));
    first.Signal(SIGINT);
    EXPECT_EQ(first.Wait(30000), std::optional<int>(130));
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(second.err,
              "dynaskop-cli: cannot open port '" + sim.Pty() + "': in use by another program\n");
    EXPECT_EQ(sim.Requests().size(), sent);
}

// Each stop signal ends the wait for a reply at once, not after the retries
// (three attempts of three 5 s waits here), and the port is let go cleanly.
TEST(CliInterrupt, EveryStopSignalEndsAWaitForAReplyAtOnce)
{
    SimServer sim({"--silent"});
    ASSERT_TRUE(sim.Ok());
    // Under Wine only SIGINT reaches a Windows program, as Ctrl+C; SIGTERM
    // and SIGHUP end Wine itself.
    const std::vector<int> signals =
        UnderWine() ? std::vector<int>{SIGINT} : std::vector<int>{SIGINT, SIGTERM, SIGHUP};
    for (const int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        const std::size_t before = sim.Requests().size();
        CliProcess cli(At(sim.Pty(), {"--retry-delay", "5000", "get-eeprom", "7"}));
        ASSERT_TRUE(cli.Started());
        ASSERT_GE(sim.WaitForRequests(before + 1, 30000).size(), before + 1);
        const unsigned long long signalled = testsupport::NowMicros();
        cli.Signal(signal);

        const std::optional<int> status = cli.Wait(60000);
        const double seconds = (testsupport::NowMicros() - signalled) / 1e6;
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 130);
        EXPECT_EQ(cli.Stdout(), "");
        EXPECT_EQ(cli.Stderr(), "dynaskop-cli: interrupted\n");
        // The retries alone would have taken 45 s.
        EXPECT_LT(seconds, 5.0);
        EXPECT_EQ(sim.Requests().size(), before + 1);
    }
    const CliResult next = RunCli(At(sim.Pty(), {"--retry-delay", "10", "get-eeprom", "7"}));
    EXPECT_EQ(next.exitCode, 1) << next.err;
    EXPECT_EQ(next.err, "Motor controller is not responding\n");
}

} // namespace
