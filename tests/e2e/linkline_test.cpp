// The life of the link's line against the simulated controller: opened
// through the link, ended by Close, by a cancel, or by the controller going
// away.
#include "link/link.h"
#include "link/zelexception.h"
#include "platform/cancelsource.h"
#include "sim/simcontroller.h"
#include "tests/support/eventually.h"
#include "tests/support/memorylog.h"
#include "tests/support/simrequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

namespace {

enum class Thrown { Nothing, Failed, Cancelled };

struct Ending {
    Thrown thrown;
    Clock::time_point at;
};

// Runs the operation and notes how and when it ended.
Ending EndingOf(const std::function<bool()>& operation)
{
    Thrown thrown = Thrown::Nothing;
    try {
        operation();
    } catch (const CCancelledException&) {
        thrown = Thrown::Cancelled;
    } catch (const CZelException&) {
        thrown = Thrown::Failed;
    }
    return {thrown, Clock::now()};
}

class LinkLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.SetLiveValuesMoving(false);
        link.SetLineLostHandler([this] { ++lineLostCalls; });
        link.SetCancelSource(&cancel);
        link.SetRetryDelay(100);
        link.SetWriteDelay(0);
        link.SetResetDelay(0);
        OpenLink();
    }

    void OpenLink()
    {
        const LinkOpenOutcome outcome = link.Open(sim.SlavePath());
        ASSERT_TRUE(outcome.Opened()) << outcome.Reason();
        ASSERT_EQ(link.GetLineState(), LineState::Open);
    }

    void SetSilent(bool silent)
    {
        sim::SimFaults faults = sim.GetFaults();
        faults.silent = silent;
        sim.SetFaults(faults);
    }

    bool ReadsBack(uint8_t address, uint8_t value)
    {
        sim.SetEeprom(address, value);
        uint8_t byte = 0;
        return link.GetEeprom(address, byte) && byte == value;
    }

    // Declared first, so that it outlives the link that talks to it.
    sim::SimController sim;
    MemoryLog log{5};
    platform::CancelSource cancel;
    std::atomic<int> lineLostCalls{0};
    CLink link{log};
};

enum class Kind { Read, Write };
enum class Ender { Close, Cancel };

struct EndCase {
    const char* name;
    Kind kind;
    Ender ender;
};

std::string CaseName(const testing::TestParamInfo<EndCase>& param)
{
    return param.param.name;
}

class LinkLineEndTest : public LinkLineTest, public testing::WithParamInterface<EndCase> {};

} // namespace

// A transaction waiting on a silent controller is ended at once by Close or
// by a cancel; afterwards the ending holds for every later transaction until
// the line is opened again or the cancel is reset.
TEST_P(LinkLineEndTest, EndsAWaitingTransactionAtOnceAndHoldsUntilLifted)
{
    const EndCase c = GetParam();
    SetSilent(true);
    // Far longer than the bound below: a transaction that waited out its
    // delay would be caught.
    link.SetRetryDelay(60000);
    auto transaction = std::async(std::launch::async, [&] {
        return EndingOf([&] {
            if (c.kind == Kind::Write)
                return link.SetEeprom(10, 0x55);
            uint8_t byte;
            return link.GetEeprom(10, byte);
        });
    });
    // A write waits for its read-back, the second request.
    AwaitRequests(sim, c.kind == Kind::Write ? 2 : 1);

    const Clock::time_point before = Clock::now();
    if (c.ender == Ender::Close)
        link.Close();
    else
        cancel.Cancel();
    ASSERT_EQ(transaction.wait_for(30s), std::future_status::ready);
    const Ending ending = transaction.get();

    const Thrown expected = c.ender == Ender::Cancel ? Thrown::Cancelled : Thrown::Failed;
    EXPECT_EQ(ending.thrown, expected);
    EXPECT_GE(ending.at, before);
    EXPECT_LT(ending.at - before, 3s);
    EXPECT_EQ(log.Lines(2), Lines{"READEEPROM FAILED"});
    EXPECT_EQ(link.GetLineState(), c.ender == Ender::Close ? LineState::Closed : LineState::Open);

    // Still ended: the next transaction fails without a single wait.
    link.SetRetryDelay(20);
    log.Clear();
    const Ending later = EndingOf([&] {
        uint8_t byte;
        return link.GetEeprom(11, byte);
    });
    EXPECT_EQ(later.thrown, expected);
    EXPECT_EQ(log.Lines(2), Lines{"READEEPROM FAILED"});

    if (c.ender == Ender::Close)
        OpenLink();
    else
        cancel.Reset();
    SetSilent(false);
    EXPECT_TRUE(ReadsBack(12, 0x21));
    // Neither a close nor a cancel is a lost line.
    EXPECT_EQ(lineLostCalls.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkLineEndTest,
                         testing::Values(EndCase{"CloseDuringRead", Kind::Read, Ender::Close},
                                         EndCase{"CloseDuringReadBack", Kind::Write, Ender::Close},
                                         EndCase{"CancelDuringRead", Kind::Read, Ender::Cancel},
                                         EndCase{"CancelDuringReadBack", Kind::Write,
                                                 Ender::Cancel}),
                         CaseName);

TEST_F(LinkLineTest, ControllerGoingAwayLosesTheLineOnceUntilTheNextOpen)
{
    ASSERT_TRUE(ReadsBack(1, 0x11));
    EXPECT_EQ(lineLostCalls.load(), 0);

    sim.Stop();
    // The reader's pending read sees the hang-up; its time-out (five
    // seconds) is never reached.
    testsupport::Eventually([&] { return lineLostCalls.load() != 0; }, 4000);
    ASSERT_EQ(lineLostCalls.load(), 1);
    EXPECT_EQ(link.GetLineState(), LineState::Lost);

    link.SetRetryDelay(5);
    const Ending later = EndingOf([&] {
        uint8_t byte;
        return link.GetEeprom(1, byte);
    });
    EXPECT_EQ(later.thrown, Thrown::Failed);
    EXPECT_EQ(link.GetLineState(), LineState::Lost);

    // The controller comes back on a new line; the link opens that one.
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    OpenLink();
    link.SetRetryDelay(100);
    EXPECT_TRUE(ReadsBack(2, 0x22));
    link.Close();
    EXPECT_EQ(link.GetLineState(), LineState::Closed);
    EXPECT_EQ(lineLostCalls.load(), 1);
}
