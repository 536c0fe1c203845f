// One poll, and the poller thread, through the real link against the
// simulated controller on a pty.
#include "link/packet.h"
#include "log/logfile.h"
#include "monitor/poll.h"
#include "monitor/poller.h"
#include "platform/tickcount.h"
#include "tests/support/eventually.h"
#include "tests/support/scratchdir.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using G = Gauge;
using testsupport::Eventually;

// Builds the set from a list of gauges, using each enumerator's value as its bit number.
GaugeSet Ticked(std::initializer_list<Gauge> gauges)
{
    GaugeSet set;
    for (Gauge g : gauges)
        set.set(static_cast<std::size_t>(g));
    return set;
}

// Gives each test a controller with known readings. The base class has to be set up first, because
// the words are written into the simulator it provides.
class MonitorSimTest : public SimLinkTest {
protected:
    void SetUp() override
    {
        SimLinkTest::SetUp();
        // Throttle 128, temperature 623, voltage 353, output current 120,
        // error flags 0: the log line 50,31.5,36.2,120.0,60.2,0x00.
        SetWord(0x20, 128);
        SetWord(0x2C, 623);
        SetWord(0x39, 353);
        SetWord(0x60, 120);
        SetWord(0x3B, 0);
        // Forgets the requests so far, so that RamReads returns only what the test itself causes.
        sim.ClearTrace();
    }

    // Stores a word low byte first over two neighbouring addresses. 623 is 0x026F, so address 0x2C
    // gets 0x6F and 0x2D gets 0x02.
    void SetWord(uint8_t address, uint16_t value)
    {
        sim.SetRam(address, static_cast<uint8_t>(value & 0xFF));
        sim.SetRam(static_cast<uint8_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }

    std::vector<int> RamReads() const { return RequestedAddresses(sim, OP_READRAM); }
};

struct PollCase {
    const char* what;
    GaugeSet ticked;
    // The order counts and is not that of the log columns: throttle is the first column but is
    // read after temperature, voltage and error flags.
    std::vector<int> reads; // RAM addresses in order
    const char* line;       // the log line after the time stamp
};

void PrintTo(const PollCase& c, std::ostream* os)
{
    *os << c.what;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PollCases : public MonitorSimTest, public testing::WithParamInterface<PollCase> {};

} // namespace

TEST_P(PollCases, APollReadsWhatTheTickedGaugesNeedInItsOrder)
{
    const PollCase& c = GetParam();
    PollFields fields;
    PollOnce(link, c.ticked, fields);
    EXPECT_EQ(RamReads(), c.reads);
    EXPECT_EQ(MonitorLogLine(fields), c.line);
    // The set shown is the set ticked, not the set filled. With battery current alone, the
    // throttle and output current fields hold text too but do not count as shown.
    EXPECT_EQ(fields.shown, c.ticked);
}

// The last argument makes the test names from the text in "what", which therefore has to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Sets, PollCases,
    testing::Values(PollCase{"All",
                             GaugeSet().set(),
                             {0x2C, 0x39, 0x3B, 0x20, 0x60},
                             "50,31.5,36.2,120.0,60.2,0x00"},
                    PollCase{"ErrorFlagsOnly", Ticked({G::ErrorFlags}), {0x3B}, ",,,,,0x00"},
                    // Battery current alone needs both its inputs, whose fields fill too.
                    PollCase{"BatteryCurrentOnly",
                             Ticked({G::BatteryCurrent}),
                             {0x20, 0x60},
                             "50,,,120.0,60.2,"},
                    PollCase{"ThrottleAndVoltage",
                             Ticked({G::ThrottlePosition, G::BatteryVoltage}),
                             {0x39, 0x20},
                             "50,,36.2,,,"},
                    PollCase{"None", GaugeSet(), {}, ",,,,,"}),
    [](const testing::TestParamInfo<PollCase>& p) { return std::string(p.param.what); });

TEST_F(MonitorSimTest, AllGaugesAreReadForARefreshAndAFailureKeepsWhatCameBefore)
{
    PollFields fields;
    ReadAllGauges(link, fields);
    EXPECT_EQ(MonitorLogLine(fields), "50,31.5,36.2,120.0,60.2,0x00");

    // The third read (the error flags) gets no answer.
    sim.ClearTrace();
    // A single attempt is needed for the failure: a repeat of the third request would be the
    // fourth, which the simulator answers.
    link.SetRetries(1);
    link.SetRetryDelay(100);
    SetFaults([](sim::SimFaults& f) { f.dropEveryNth = 3; });
    EXPECT_THROW(ReadAllGauges(link, fields), CZelException);
    // Temperature and voltage came before the failure and stay. The throttle is empty although the
    // first refresh had filled it, so a refresh must clear the old fields before it reads.
    EXPECT_EQ(MonitorLogLine(fields), ",31.5,36.2,,,");
}

TEST_F(MonitorSimTest, ThePollerLogsAndReportsEveryPollUntilStopped)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    CLogFile monitorLog(1, false);
    ASSERT_TRUE(monitorLog.Open(dir.File("Monitor.log"), kMonitorLogHeader));
    monitorLog.SetTimestamps(true);

    CPoller poller(link, monitorLog);
    poller.SetTicked(Ticked({G::ErrorFlags}));
    poller.SetIntervalMs(0);
    poller.SetLogging(true);
    // The callbacks run on the poller's thread while the test reads the counters, so they are
    // atomic.
    std::atomic<int> polls{0};
    std::atomic<int> ended{0};
    ASSERT_TRUE(poller.Start({[&](const PollFields& f) {
                                  if (f.Text(G::ErrorFlags) == "0x00")
                                      ++polls;
                              },
                              [&](bool failed, const PollFields&) { ended += failed ? 10 : 1; }}));
    // Five polls are the least; more may follow before Stop takes effect, so the number of lines
    // is checked only from below.
    ASSERT_TRUE(Eventually([&] { return polls.load() >= 5; }));
    poller.Stop();
    // A failed end would add 10 and a normal one adds 1, so exactly 1 means a single, normal end.
    EXPECT_EQ(ended.load(), 1);
    EXPECT_FALSE(poller.IsRunning());
    monitorLog.Close();

    const std::string content = ScratchDir::Read(dir.File("Monitor.log"));
    const std::string header = std::string(kMonitorLogHeader) + "\r\n";
    ASSERT_EQ(content.rfind(header, 0), 0u);
    // Every line after the header: the stamp, two spaces, the fields.
    std::size_t lines = 0;
    for (std::size_t at = header.size(); at < content.size(); ++lines) {
        const std::size_t end = content.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        // The stamp takes 21 characters. What follows is the two spaces, five commas for the
        // columns not ticked, and the error flags.
        EXPECT_EQ(content.substr(at + 21, end - at - 21), "  ,,,,,0x00");
        at = end + 2;
    }
    EXPECT_GE(lines, 5u);
}

TEST_F(MonitorSimTest, AStopDuringAMinuteWaitEndsThePollerAtOnce)
{
    CLogFile unused(1, false);
    CPoller poller(link, unused);
    poller.SetTicked(Ticked({G::ThrottlePosition}));
    poller.SetIntervalMs(60000);
    std::atomic<int> polls{0};
    ASSERT_TRUE(poller.Start({[&](const PollFields&) { ++polls; }, {}}));
    // The first poll has to come at once and not after the first interval, or this wait would have
    // to last a minute.
    ASSERT_TRUE(Eventually([&] { return polls.load() == 1; }));
    const uint64_t before = platform::TickCount();
    poller.Stop();
    EXPECT_LT(platform::TickCount() - before, 3000u); // far below the interval
    // The stop must end the wait without letting one more poll through.
    EXPECT_EQ(polls.load(), 1);
}

// A new run may be started while the old one is still stopping. Start then has to let the old one
// finish first, since both would use the same link.
TEST_F(MonitorSimTest, AStopAndAnImmediateStartLeaveOnePollerRunning)
{
    CLogFile unused(1, false);
    CPoller poller(link, unused);
    poller.SetTicked(GaugeSet().set());
    poller.SetIntervalMs(0);
    // Slow replies, so that the stop arrives inside a transaction.
    SetFaults([](sim::SimFaults& f) { f.latencyMs = 20; });

    std::atomic<int> running{0};
    // The highest number of poll callbacks seen running at the same moment; two runs that overlap
    // would raise it to 2.
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> endings{0};
    const CPoller::Callbacks callbacks{
        [&](const PollFields&) {
            const int now = ++running;
            int seen = mostAtOnce.load();
            // Raises the maximum without a lock. When the exchange fails, seen is loaded with the
            // current value, so the loop ends once that is no lower than now.
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            // Stretches the callback so that an overlap of two runs would have time to show.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
        },
        [&](bool, const PollFields&) { ++endings; }};
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(poller.Start(callbacks));
        ASSERT_TRUE(Eventually([&] { return sim.RequestCount() > 0; }));
        poller.RequestStop();
        // At once, while the old run is still inside a transaction.
        ASSERT_TRUE(poller.Start(callbacks));
        // Each round ends two runs. In round 0 the count is 1 once the second Start returns and 2
        // after Stop; in round 4 it is 9 and then 10.
        EXPECT_EQ(endings.load(), 2 * round + 1) << "the old run ended before the new began";
        poller.RequestStop();
        // RequestStop only asks, while Stop also waits, so the second ending can be checked right
        // after it.
        poller.Stop();
        EXPECT_EQ(endings.load(), 2 * round + 2);
    }
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_FALSE(poller.IsRunning());
}

TEST_F(MonitorSimTest, AFailedTransactionEndsThePollerAsFailed)
{
    CLogFile unused(1, false);
    CPoller poller(link, unused);
    poller.SetTicked(Ticked({G::BatteryVoltage, G::ThrottlePosition}));
    poller.SetIntervalMs(0);
    link.SetRetries(1);
    link.SetRetryDelay(100);
    std::atomic<int> polls{0};
    std::atomic<bool> failed{false};
    std::string failedLine;
    // Guards failedLine, a string written on the poller's thread; unlike the counters it cannot
    // simply be atomic.
    std::mutex lock;
    ASSERT_TRUE(poller.Start({[&](const PollFields&) {
                                  // Silences the controller from inside the third poll's callback,
                                  // so three polls are complete and the fourth meets the failure
                                  // at its first read.
                                  if (++polls == 3)
                                      SetFaults([](sim::SimFaults& f) { f.silent = true; });
                              },
                              [&](bool f, const PollFields& fields) {
                                  std::lock_guard<std::mutex> guard(lock);
                                  failedLine = MonitorLogLine(fields);
                                  failed = f;
                              }}));
    // No stop has been asked for: the poller has to end by itself after the failure. The Stop that
    // follows comes after the run is over and must not change the result.
    ASSERT_TRUE(Eventually([&] { return !poller.IsRunning(); }));
    poller.Stop();
    EXPECT_TRUE(failed.load());
    EXPECT_EQ(polls.load(), 3);
    std::lock_guard<std::mutex> guard(lock);
    // The fields are those of the failed poll, so nothing from the three good polls may show in
    // them.
    EXPECT_EQ(failedLine, ",,,,,"); // the voltage, read first, got no answer
}
