// The link on a network line: through the test's serial server (RFC 2217 or
// raw) to the simulated controller on its pty, and every way an opening
// fails or a connection ends.
#include "link/link.h"
#include "link/networkline.h"
#include "link/zelexception.h"
#include "platform/cancelsource.h"
#include "platform/manualresetevent.h"
#include "sim/simcontroller.h"
#include "tests/support/eventually.h"
#include "tests/support/memorylog.h"
#include "tests/support/rfc2217server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Rfc2217Script;
using testsupport::Rfc2217Server;

namespace {

// The time an opening may take beyond the connect time-out on a loaded
// machine, before it counts as a hang.
constexpr auto kHang = std::chrono::milliseconds(CNetworkLine::kConnectTimeoutMs) + 3s;

class NetworkLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // Fatal, since the tests serve the simulator's line and have nothing to talk to without
        // it.
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.SetLiveValuesMoving(false);
        link.SetRetryDelay(300);
        // The write and reset delays are set to zero to save time; the retry delay is kept well
        // above them so that a reply through the server has time to arrive.
        link.SetWriteDelay(0);
        link.SetResetDelay(0);
        link.SetLineLostHandler([this] { ++lineLost; });
    }

    // Serves the simulator's line; false (with the test failed) when it cannot.
    Rfc2217Server& Serve(Rfc2217Script script)
    {
        // The new server is built before the assignment destroys the one held until then. The
        // reference returned below is good until the next Serve or server.reset(), so a test must
        // not use an older one after that.
        server = std::make_unique<Rfc2217Server>(script, sim.SlavePath());
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        return *server;
    }

    // The order matters: the link is built on the log, and the server is given the simulator's
    // line. Destruction runs in reverse, so the server goes before the link, and the simulator
    // goes last.
    sim::SimController sim;
    MemoryLog log{5};
    CLink link{log};
    std::unique_ptr<Rfc2217Server> server;
    // Atomic because the handler that counts it need not run on the test's thread.
    std::atomic<int> lineLost{0};
};

TEST_F(NetworkLineTest, ReadsAndWritesTheControllerHoweverTheServerCutsItsReplies)
{
    struct Case {
        const char* what;
        Rfc2217Script script;
    };
    Rfc2217Script raw;
    raw.raw = true;
    Rfc2217Script split;
    split.byteByByte = true;
    Rfc2217Script commands;
    commands.commandsInReplies = true;
    // Copied from the byte-by-byte script, so this case has its replies cut up and commands put
    // among the pieces at the same time.
    Rfc2217Script both = split;
    both.commandsInReplies = true;
    Rfc2217Script noModemLines;
    noModemLines.ignoresModemLines = true;
    const Case cases[] = {
        {"rfc2217", {}},         {"socket", raw},
        {"byte by byte", split}, {"commands in the replies", commands},
        {"both", both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cells get known values before each case. 0x11 goes back to 0x00, since the case
        // before left 0xFF there and a write that did not arrive would go unnoticed.
        sim.SetEeprom(0x10, 0x5A);
        sim.SetEeprom(0x11, 0x00);
        sim.ClearTrace();
        Rfc2217Server& s = Serve(c.script);
        const LinkOpenOutcome outcome = link.Open(s.Url(), LineSettings{});
        ASSERT_TRUE(outcome.Opened()) << outcome.Reason();
        EXPECT_FALSE(outcome.settingsRefused);
        EXPECT_EQ(link.PortName(), s.Url());
        uint8_t value = 0;
        ASSERT_NO_THROW(link.GetEeprom(0x10, value));
        EXPECT_EQ(value, 0x5A);
        // 0xFF is Telnet's IAC: doubled on the way out, undoubled in.
        ASSERT_TRUE(link.SetEeprom(0x11, 0xFF));
        // The simulator's cell shows that the byte arrived right on the way out; the read that
        // follows checks the way back on its own.
        EXPECT_EQ(sim.Eeprom(0x11), 0xFF);
        ASSERT_NO_THROW(link.GetEeprom(0x11, value));
        EXPECT_EQ(value, 0xFF);
        for (int i = 0; i < 20; ++i)
            ASSERT_NO_THROW(link.GetEeprom(static_cast<uint8_t>(i), value));
        // Every request arrived whole and was answered at its first attempt:
        // a read, a write (which has no reply) and its read-back, a read,
        // twenty reads.
        EXPECT_EQ(sim.RequestCount(), 24u);
        EXPECT_EQ(sim.ReplyCount(), 23u);
        // The link is closed while the server is still there, so the connection ends from this
        // side and does not count as a lost line.
        link.Close();
        server.reset();
    }
}

TEST_F(NetworkLineTest, SetsTheServersLineAsALocalOneAndPurgesOnlyAtOpen)
{
    struct Case {
        uint8_t rts;
        bool xonXoff;
        uint8_t flow;
        uint8_t rtsCommand;
    };
    // The RTS modes as on a local line: held low, held high for "enabled"
    // and "handshake" (whose output is never held for CTS).
    const Case cases[] = {
        {0, false, 1, 12}, {1, false, 1, 11}, {2, false, 1, 11}, {2, true, 2, 11}};
    for (const Case& c : cases) {
        Rfc2217Server& s = Serve({});
        // The rate, the byte size, the parity and the stop bits all differ from the 9600 8N1 of
        // the opening, so a setting that was not passed on would show.
        LineSettings asked;
        asked.baudRate = 19200;
        asked.byteSize = 7;
        asked.parity = 2;
        asked.stopBits = 2;
        asked.rtsControl = c.rts;
        asked.outXonXoff = c.xonXoff;
        const LinkOpenOutcome outcome = link.Open(s.Url(), asked);
        ASSERT_TRUE(outcome.Opened()) << outcome.Reason();
        EXPECT_FALSE(outcome.settingsRefused);
        LineSettings applied;
        ASSERT_TRUE(link.Port().GetLineSettings(applied));
        EXPECT_EQ(applied, asked);
        uint8_t value = 0;
        // Some traffic before the commands are counted: a purge sent with each request would make
        // the count below six and not one.
        for (int i = 0; i < 5; ++i)
            link.GetEeprom(0x10, value);

        using Bytes = std::vector<uint8_t>;
        std::vector<std::pair<uint8_t, Bytes>> last;
        int purges = 0;
        // The 12 here is the command for a purge. The 12 among the cases is something else, a
        // value sent with command 5 to hold RTS low. Purges are left out of the list so that it
        // has the settings alone, in order.
        for (const Rfc2217Server::Command& command : s.Commands()) {
            purges += command.command == 12;
            if (command.command != 12)
                last.emplace_back(command.command, command.value);
        }
        EXPECT_EQ(purges, 1);
        // The opening's 9600 8N1, then what was asked.
        ASSERT_EQ(last.size(), 14u);
        // The modem lines first, then the flow control and the bytes' settings.
        const std::vector<std::pair<uint8_t, Bytes>> expected = {
            {5, {9}},      {5, {c.rtsCommand}},
            {5, {c.flow}}, {1, {0, 0, 0x4B, 0x00}},
            {2, {7}},      {3, {3}},
            {4, {2}}};
        // The rate goes out as four bytes, highest first: 19200 is 0x4B00. Parity is numbered
        // differently on the wire, so the 2 asked for, even parity, is sent as 3, while the byte
        // size and the two stop bits keep their numbers.
        EXPECT_EQ(std::vector(last.begin() + 7, last.end()), expected);
        // Index 3 is the rate of the first round: 0x2580 is 9600.
        EXPECT_EQ(last[3].second, (Bytes{0, 0, 0x25, 0x80}));
        link.Close();
        server.reset();
    }
}

TEST_F(NetworkLineTest, AServerThatAnswersAnotherRateIsARefusedSettingReadBackAsApplied)
{
    Rfc2217Script script;
    script.answerBaud = 2400;
    Rfc2217Server& s = Serve(script);
    LineSettings asked;
    asked.baudRate = 19200;
    const LinkOpenOutcome outcome = link.Open(s.Url(), asked);
    ASSERT_TRUE(outcome.Opened()) << outcome.Reason();
    // A refused setting does not fail the opening: the port is open, and the caller learns from
    // this flag that the line runs otherwise than asked.
    EXPECT_TRUE(outcome.settingsRefused);
    LineSettings applied;
    ASSERT_TRUE(link.Port().GetLineSettings(applied));
    // What is read back is the server's answer and not what was asked for, so a caller can show
    // the rate really in use.
    EXPECT_EQ(applied.baudRate, 2400u);
    EXPECT_FALSE(link.Port().SetLineSettings(asked));
    // RTS toggle needs an RS-485 driver, which no server can be asked for.
    LineSettings toggle;
    toggle.rtsControl = 3;
    const std::size_t before = s.Commands().size();
    EXPECT_FALSE(link.Port().SetLineSettings(toggle));
    // The count is unchanged, so the toggle mode is turned down on this side before a command goes
    // out.
    EXPECT_EQ(s.Commands().size(), before);
}

TEST_F(NetworkLineTest, AConnectionThatEndsInAReplyIsALostLineWithinOneRead)
{
    Rfc2217Script script;
    // The connection ends in the middle of a reply, after the third data byte, so the read has
    // begun to receive when the line goes.
    script.closeAfterDataBytes = 3;
    Rfc2217Server& s = Serve(script);
    ASSERT_TRUE(link.Open(s.Url(), LineSettings{}).Opened());
    uint8_t value = 0;
    const Clock::time_point start = Clock::now();
    EXPECT_THROW(link.GetEeprom(0x10, value), CZelException);
    EXPECT_LT(Clock::now() - start, 10s);
    // The state is waited for and not read once, since the loss may be noted a moment after the
    // read has thrown.
    EXPECT_TRUE(testsupport::Eventually([&] { return link.GetLineState() == LineState::Lost; }));
    EXPECT_EQ(lineLost.load(), 1);
    // The server takes a new connection: opening again works.
    script.closeAfterDataBytes = -1;
    // This replaces the server whose connection ended, so the earlier reference is no longer used
    // from here on. The link is opened again without a Close in between.
    Rfc2217Server& again = Serve(script);
    ASSERT_TRUE(link.Open(again.Url(), LineSettings{}).Opened());
    EXPECT_NO_THROW(link.GetEeprom(0x10, value));
}

TEST_F(NetworkLineTest, EachFailedOpeningHasItsOwnReasonSendsNothingAndEndsInTime)
{
    Rfc2217Script refuses;
    refuses.refuseComPort = true;
    Rfc2217Script silent;
    silent.silent = true;
    Rfc2217Script closes;
    closes.closeAtOnce = true;
    Rfc2217Script mute;
    mute.answersNoSetting = true;
    const testsupport::UnansweringListener unanswering;
    ASSERT_TRUE(unanswering.Ok());
    struct Case {
        const char* what;
        // Empty for the cases with a script, whose address is known only once their server has
        // started; the loop fills it in then.
        std::string url;
        std::optional<Rfc2217Script> script;
        PortOpenError error;
        const char* reason;
    };
    const std::string closedPort = std::to_string(testsupport::UnusedLoopbackPort());
    // The reasons are compared word for word, so they are part of what is tested. Names under
    // .invalid are reserved and do not resolve, which makes the host case independent of the
    // network the test runs on.
    const Case cases[] = {
        {"refuses COM-PORT-OPTION", "", refuses, PortOpenError::NotRfc2217Server,
         "not an RFC 2217 server"},
        {"never answers the negotiation", "", silent, PortOpenError::NotRfc2217Server,
         "not an RFC 2217 server"},
        {"closes at once", "", closes, PortOpenError::Other, "the server closed the connection"},
        {"answers no setting", "", mute, PortOpenError::NoAnswer, "no answer within 5 seconds"},
        {"nobody listens", "rfc2217://127.0.0.1:" + closedPort, std::nullopt,
         PortOpenError::ConnectionRefused, "connection refused"},
        {"nobody listens on ::1", "socket://[::1]:" + closedPort, std::nullopt,
         PortOpenError::ConnectionRefused, "connection refused"},
        {"never accepts", "rfc2217://127.0.0.1:" + std::to_string(unanswering.Port()), std::nullopt,
         PortOpenError::NoAnswer, "no answer within 5 seconds"},
        {"no such host", "rfc2217://no-such-host.invalid:4001", std::nullopt,
         PortOpenError::NoSuchHost, "no such host"},
        {"no port", "rfc2217://127.0.0.1", std::nullopt, PortOpenError::BadName,
         "no port number: use rfc2217://HOST:PORT or socket://HOST:PORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string url = c.url;
        if (c.script)
            url = Serve(*c.script).Url();
        // The clock starts after the server does, so only the opening itself is timed.
        const Clock::time_point start = Clock::now();
        const LinkOpenOutcome outcome = link.Open(url, LineSettings{});
        EXPECT_LT(Clock::now() - start, kHang);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.Reason(), c.reason);
        EXPECT_FALSE(link.IsOpen());
        EXPECT_EQ(link.GetLineState(), LineState::Closed);
        // There is no server in the cases that bring their own address. Where there is one, no
        // byte may have been passed on to the controller's line by an opening that failed.
        if (server) {
            EXPECT_EQ(server->BytesToLine(), 0u);
        }
        // Leaves the pointer null for the next case, which the test above relies on when that case
        // has no script.
        server.reset();
    }
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(NetworkLineTest, TheShutdownEventEndsAConnectionThatIsNotAnswered)
{
    const testsupport::UnansweringListener unanswering;
    ASSERT_TRUE(unanswering.Ok());
    platform::ManualResetEvent shutdown;
    CSerialPort port("rfc2217://127.0.0.1:" + std::to_string(unanswering.Port()));
    // The event is handed over before the opening, which is what lets another thread end it.
    port.SetOwner(&shutdown);
    std::thread closer([&] {
        std::this_thread::sleep_for(200ms);
        shutdown.Set();
    });
    const Clock::time_point start = Clock::now();
    std::string detail;
    // From the start of the thread to its join the checks are EXPECTs: a fatal one would return
    // with the thread still joinable, and its destructor would end the whole program.
    EXPECT_EQ(port.OpenDevice(&detail), PortOpenError::Other);
    EXPECT_EQ(detail, "the opening was stopped");
    // Less than the connect time-out, so it was the event that ended the opening and not the time
    // running out.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(CNetworkLine::kConnectTimeoutMs));
    closer.join();
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(NetworkLineTest, TheCancelSourceEndsAConnectionThatIsNotAnswered)
{
    const testsupport::UnansweringListener unanswering;
    ASSERT_TRUE(unanswering.Ok());
    // This server takes the connection but does not answer the negotiation, so the second round
    // waits at a later stage than the first, which does not get past connecting.
    Rfc2217Script silent;
    silent.silent = true;
    Rfc2217Server& s = Serve(silent);
    platform::CancelSource cancel;
    link.SetCancelSource(&cancel);
    // Connecting, and waiting for the negotiation's answer.
    for (const std::string& url :
         {"rfc2217://127.0.0.1:" + std::to_string(unanswering.Port()), s.Url()}) {
        SCOPED_TRACE(url);
        // The first round leaves the source cancelled. Without the reset, the second opening would
        // be stopped before it reached the negotiation it is meant to wait in.
        cancel.Reset();
        std::thread canceller([&] {
            // The pause lets the opening get as far as waiting, so the cancel meets it there and
            // not before it has begun.
            std::this_thread::sleep_for(200ms);
            cancel.Cancel();
        });
        const Clock::time_point start = Clock::now();
        const LinkOpenOutcome outcome = link.Open(url, LineSettings{});
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(CNetworkLine::kConnectTimeoutMs));
        canceller.join();
        // The same error and text as for the shutdown event: the caller sees a stopped opening,
        // whichever of the two ended it.
        EXPECT_EQ(outcome.error, PortOpenError::Other);
        EXPECT_EQ(outcome.Reason(), "the opening was stopped");
        EXPECT_FALSE(link.IsOpen());
    }
}

} // namespace
