// The poll loop's timing on a clock that moves only when the test says so.
#include "monitor/pollloop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Time moves by the waits the loop makes and by the polls' own length; a
// stop arrives at a set time.
class FakeClock : public PollClock {
public:
    uint64_t Now() override { return m_now; }
    bool WaitForStop(uint64_t ms) override
    {
        waits.push_back(ms);
        if (m_now + ms >= stopAt) {
            m_now = std::max(m_now, stopAt);
            return true;
        }
        m_now += ms;
        return false;
    }
    void Advance(uint64_t ms) { m_now += ms; }

    uint64_t stopAt = UINT64_MAX;
    std::vector<uint64_t> waits;

private:
    uint64_t m_now = 1000;
};

struct TimingCase {
    const char* what;
    uint32_t interval;
    std::vector<uint64_t> pollLengths; // one per poll, then the loop is stopped
    std::vector<uint64_t> pollStarts;  // when each poll began
    std::vector<uint64_t> waits;       // every wait the loop made, the first one 0
};

void PrintTo(const TimingCase& c, std::ostream* os)
{
    *os << c.what;
}

class PollTiming : public testing::TestWithParam<TimingCase> {};

} // namespace

TEST_P(PollTiming, PollsStartOneIntervalApartWhateverTheyTake)
{
    const TimingCase& c = GetParam();
    FakeClock clock;
    std::vector<uint64_t> starts;
    std::size_t polls = 0;
    RunPollLoop(
        clock, [&] { return c.interval; },
        [&] {
            starts.push_back(clock.Now());
            clock.Advance(c.pollLengths[polls]);
            return ++polls < c.pollLengths.size();
        });
    EXPECT_EQ(starts, c.pollStarts);
    EXPECT_EQ(clock.waits, c.waits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PollTiming,
    testing::Values(
        TimingCase{"OneSecondPeriodNotStretchedByThePoll",
                   1000,
                   {73, 73, 73},
                   {1000, 2000, 3000},
                   {0, 927, 927}},
        TimingCase{
            "ALongPollIsFollowedAtOnce", 1000, {1500, 20, 20}, {1000, 2500, 3500}, {0, 0, 980}},
        TimingCase{"ExactlyTheIntervalLong", 5000, {5000, 10}, {1000, 6000}, {0, 0}},
        TimingCase{"ContinuousBackToBack", 0, {73, 73, 73}, {1000, 1073, 1146}, {0, 0, 0}}),
    [](const testing::TestParamInfo<TimingCase>& p) { return std::string(p.param.what); });

TEST(PollLoop, AnIntervalChangeTakesEffectWhenTheNextWaitIsWorkedOut)
{
    FakeClock clock;
    uint32_t interval = 60000;
    int polls = 0;
    RunPollLoop(
        clock, [&] { return interval; },
        [&] {
            clock.Advance(10);
            // Changed during the second poll: the wait after it already
            // uses the new interval; the minute before it was not cut.
            if (++polls == 2)
                interval = 0;
            return polls < 4;
        });
    EXPECT_EQ(clock.waits, (std::vector<uint64_t>{0, 59990, 0, 0}));
}

TEST(PollLoop, AStopDuringAWaitEndsTheLoopBeforeAnotherPoll)
{
    FakeClock clock;
    clock.stopAt = 1000 + 30000;
    int polls = 0;
    RunPollLoop(
        clock, [] { return 60000u; },
        [&] {
            ++polls;
            return true;
        });
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(clock.waits, (std::vector<uint64_t>{0, 60000}));
    EXPECT_EQ(clock.Now(), 31000u);

    // Stopped before the first poll: none runs.
    FakeClock stopped;
    stopped.stopAt = 0;
    polls = 0;
    RunPollLoop(
        stopped, [] { return 0u; },
        [&] {
            ++polls;
            return true;
        });
    EXPECT_EQ(polls, 0);
}
