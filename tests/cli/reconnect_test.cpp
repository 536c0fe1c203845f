// monitor --reconnect, the whole tool in the test's own process: the port
// list it asks changes as the kernel's would when an adapter is unplugged
// and plugged in again, and the simulated controller comes back on a new
// pty. The same adapter is opened again and the polls go on; another one is
// waited past until the run is interrupted; a line that is no adapter the
// list can tell apart is refused before anything is sent.
#include "cli/run.h"
#include "platform/cancelsource.h"
#include "sim/simcontroller.h"
#include "tests/support/eventually.h"
#include "tests/support/sharedtext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

PresentPort Adapter(const std::string& path, const std::string& serial)
{
    PresentPort port{path, "FT232R USB UART", "FTDI", serial, 0x0403, 0x6001, "usb"};
    port.usbPortPath = "1-1";
    return port;
}

std::size_t LineCount(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

class ReconnectTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        SetPresent({Adapter(sim.SlavePath(), "A10K1ABC")});
    }

    void TearDown() override
    {
        if (m_run.joinable())
            m_run.join();
    }

    void SetPresent(std::vector<PresentPort> ports)
    {
        std::lock_guard<std::mutex> guard(m_presentLock);
        m_present = std::move(ports);
    }

    // The run on its own thread; err is read once it has ended, out at any
    // time.
    void Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--port", sim.SlavePath(), "--retry-delay", "100"});
        m_run = std::thread([this, args] {
            RunEnvironment environment;
            environment.cancel = &interrupted;
            environment.listPorts = [this] {
                std::lock_guard<std::mutex> guard(m_presentLock);
                return m_present;
            };
            status = ::Run(args, out, err, environment);
        });
    }
    void Join() { m_run.join(); }

    // Unplugged, and plugged in again (on a new pty) as the adapter serial.
    std::string UnplugAndPlugIn(const std::string& serial)
    {
        SetPresent({});
        sim.Stop();
        sim.ClearTrace();
        std::string error;
        EXPECT_TRUE(sim.Start(&error)) << error;
        SetPresent({Adapter(sim.SlavePath(), serial)});
        return sim.SlavePath();
    }

    bool WaitForReplies(std::size_t count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sim.ReplyCount() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return sim.ReplyCount() >= count;
    }

    sim::SimController sim;
    platform::CancelSource interrupted;
    testsupport::SharedText out;
    std::ostringstream err;
    int status = -1;

private:
    std::mutex m_presentLock; //!< guards m_present
    std::vector<PresentPort> m_present;
    std::thread m_run;
};

TEST_F(ReconnectTest, TheSameAdapterUnderANewNameIsOpenedAgainAndThePollsGoOn)
{
    const std::string first = sim.SlavePath();
    Start({"--line", "8N2", "monitor", "throttle", "--interval", "50", "--count", "40",
           "--reconnect"});
    ASSERT_TRUE(WaitForReplies(3));
    const std::string again = UnplugAndPlugIn("A10K1ABC");
    ASSERT_TRUE(WaitForReplies(3));
    Join();
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(err.str(), "dynaskop-cli: the serial adapter " + first +
                             " was unplugged; waiting for it to come back\n"
                             "dynaskop-cli: " +
                             again + ": open again, 9600 8N2 (the adapter came back)\n");
    // Every poll asked for, each a line, the poll the pull cut off included
    // no more than once.
    EXPECT_EQ(LineCount(out.Text()), 40u) << out.Text();
}

TEST_F(ReconnectTest, AnotherAdapterIsNotTakenUpAndAnInterruptEndsTheWait)
{
    Start({"monitor", "--interval", "50", "--reconnect"});
    ASSERT_TRUE(WaitForReplies(6));
    UnplugAndPlugIn("A10K1ABD");
    // Several looks at the list go by.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    interrupted.Cancel();
    Join();
    EXPECT_EQ(status, 130) << err.str();
    EXPECT_NE(err.str().find("was unplugged; waiting for it to come back\n"), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("came back"), std::string::npos) << err.str();
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(ReconnectTest, ALineTheListCannotTellApartIsRefusedBeforeAnythingIsSent)
{
    std::vector<PresentPort> noUsbPort = {Adapter(sim.SlavePath(), "")};
    noUsbPort[0].usbPortPath.clear();
    for (const std::vector<PresentPort>& present : {std::vector<PresentPort>{}, noUsbPort}) {
        SetPresent(present);
        Start({"monitor", "--count", "1", "--reconnect"});
        Join();
        EXPECT_EQ(status, 2) << err.str();
        EXPECT_EQ(LineCount(err.str()), 1u) << err.str();
        EXPECT_NE(err.str().find("--reconnect: " + sim.SlavePath()), std::string::npos)
            << err.str();
        EXPECT_EQ(sim.RequestCount(), 0u);
        err.str("");
    }
}

// Unplugged while monitor waits for its next poll: the wait ends with the
// line, not at the next poll a minute later.
TEST_F(ReconnectTest, AnAdapterUnpluggedBetweenPollsEndsTheRunAtOnce)
{
    const std::string device = sim.SlavePath();
    Start({"monitor", "throttle", "--interval", "60000"});
    // The first poll's line is out: its reply was read before the line went.
    ASSERT_TRUE(testsupport::Eventually([&] { return LineCount(out.Text()) == 1; }));
    const auto pulled = std::chrono::steady_clock::now();
    SetPresent({});
    sim.Stop();
    Join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pulled).count();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(err.str(), "dynaskop-cli: the serial adapter " + device + " was unplugged\n");
    EXPECT_EQ(LineCount(out.Text()), 1u);
    EXPECT_LT(seconds, 30.0);
}

} // namespace
