// dynaskop-cli through a serial server on the network (the tests' own, on
// 127.0.0.1) to dynaskop-sim on its pty: the same output as on the pty
// itself, and the one line each port that cannot be had gets.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/rfc2217server.h"

#include <gtest/gtest.h>

using namespace clitest;
using testsupport::Rfc2217Script;
using testsupport::Rfc2217Server;

namespace {

// A run on the pty itself sets the reference output, and the same simulated controller is then
// reached through a server set up by an Rfc2217Script. The first test builds a new server each
// round over one simulator, so memory written in one round is still there in the next. The second
// runs a table of unusable ports and looks at the byte and request counts only after the last
// case.
TEST(CliNetwork, ReadsAndWritesThroughBothKindsOfServerAsOnThePty)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult direct = RunCli(At(sim.Pty(), {"info"}));
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    Rfc2217Script raw;
    raw.raw = true;
    Rfc2217Script split;
    split.byteByByte = true;
    split.commandsInReplies = true;
    // Each round stores 0xff in cell 0x20, but info does not read that cell, so direct.out holds
    // as the reference for the later rounds too.
    for (const Rfc2217Script& script : {Rfc2217Script{}, raw, split}) {
        Rfc2217Server server(script, sim.Pty());
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        SCOPED_TRACE(server.Url());
        const CliResult info = RunCli({"--port", server.Url(), "info"});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        EXPECT_EQ(info.out, direct.out);
        EXPECT_EQ(info.err, "");
        // 0xFF, Telnet's IAC, written, verified and read back whole.
        const CliResult set = RunCli({"--port", server.Url(), "set-eeprom", "0x20", "0xff"});
        EXPECT_EQ(set.exitCode, 0) << set.err;
        const CliResult peek = RunCli({"--port", server.Url(), "get-eeprom", "0x20"});
        EXPECT_EQ(peek.exitCode, 0) << peek.err;
        EXPECT_EQ(peek.out, "eeprom 32 255\n");
        // One connection per run: info, set-eeprom and get-eeprom. The server is new in each
        // round, so the count starts from zero.
        EXPECT_EQ(server.Connections(), 3u);
    }
}

TEST(CliNetwork, APortThatCannotBeHadIsOneLineAndNothingIsSent)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    Rfc2217Script refuses;
    refuses.refuseComPort = true;
    Rfc2217Server server(refuses, sim.Pty());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::string closed = std::to_string(testsupport::UnusedLoopbackPort());
    struct Case {
        std::string port;
        int exitCode;
        std::string err;
    };
    // Status 3 goes with a well-formed address that cannot be opened, 2 with an argument refused
    // for its text. In the last case the literal is split because a hex escape takes every hex
    // digit after it: unsplit, the 7 would join \x1b.
    const Case cases[] = {
        {"rfc2217://127.0.0.1:" + closed, 3,
         "cannot open port rfc2217://127.0.0.1:" + closed + ": connection refused"},
        {server.Url(), 3, "cannot open port " + server.Url() + ": not an RFC 2217 server"},
        {"rfc2217://no-such-host.invalid:4001", 3,
         "cannot open port rfc2217://no-such-host.invalid:4001: no such host"},
        {"rfc2217://bench-7", 2,
         "--port: no port number: use rfc2217://HOST:PORT or socket://HOST:PORT"},
        {"rfc2217://bench-7:70000", 2, "--port: the port number is outside 1-65535"},
        {"telnet://bench-7:23", 2,
         "--port: unknown kind of port telnet://: use rfc2217://HOST:PORT or socket://HOST:PORT"},
        {"rfc2217://bench\x1b"
         "7:1",
         2, "--port: the host name holds a character no host name has"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli({"--port", c.port, "info"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.port;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "dynaskop-cli: " + c.err + "\n");
    }
    // The refusing server stands in front of this simulator, so a request sent despite the refusal
    // would show in one of these two checks.
    EXPECT_EQ(server.BytesToLine(), 0u);
    EXPECT_TRUE(sim.Requests().empty());
}

} // namespace
