// Pacing: with a baud rate set, nothing reaches the tool sooner than a real
// line of that rate could carry it. Only lower bounds are exact; an upper
// bound only shows that a reply came at all, since a loaded machine may
// always be slower.

#include "tests/sim/simfixture.h"

#include "sim/lineclock.h"

namespace simtest {
namespace {

uint64_t ByteMicros(unsigned baud)
{
    return 10'000'000u / baud; // rounded down, so lower bounds stay safe
}

// The line time plus a few seconds: later than that is a hang.
uint64_t Ceiling(uint64_t lineMicros)
{
    return lineMicros + 3'000'000;
}

class SimPacingTest : public SimFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        sim::SimFaults f;
        f.baudRate = GetParam();
        sim.SetFaults(f);
    }
};

TEST_P(SimPacingTest, EachReplyByteComesNoSoonerThanTheLineAllows)
{
    const uint64_t byte = ByteMicros(GetParam());
    sim.SetEeprom(125, 0x5D);
    std::vector<uint64_t> arrivals;
    const uint64_t start = NowMicros();
    line.Write(Request(2, 125));
    const Bytes reply = line.Read(7, 2000, &arrivals);
    ASSERT_EQ(reply, (Bytes{0xB5, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0x6F}));
    // Seven request bytes in, then reply byte k fully out.
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_GE(arrivals[k] - start, (7 + k + 1) * byte) << "reply byte " << k;
    EXPECT_LT(arrivals[6] - start, Ceiling(14 * byte));

    const auto trace = sim.Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_GE(trace[0].micros - start, 7 * byte) << "request counted before it could arrive";
    EXPECT_GE(trace[1].micros - trace[0].micros, 7 * byte);
}

TEST_P(SimPacingTest, BurstOfRequestsTakesTheWholeLineTime)
{
    constexpr std::size_t kRequests = 8;
    const uint64_t byte = ByteMicros(GetParam());
    Bytes burst;
    for (std::size_t i = 0; i < kRequests; ++i) {
        const Bytes r = Request(2, static_cast<uint8_t>(i));
        burst.insert(burst.end(), r.begin(), r.end());
    }
    std::vector<uint64_t> arrivals;
    const uint64_t start = NowMicros();
    line.Write(burst);
    const Bytes replies = line.Read(7 * kRequests, 3000, &arrivals);
    ASSERT_EQ(replies.size(), 7 * kRequests);
    // Reply i cannot finish before request i has arrived and seven bytes
    // more have gone out, nor before the replies ahead of it.
    for (std::size_t i = 0; i < kRequests; ++i) {
        const uint64_t last = arrivals[7 * i + 6] - start;
        EXPECT_GE(last, (7 * (i + 1) + 7) * byte) << "reply " << i;
    }
    EXPECT_LT(arrivals.back() - start, Ceiling((7 * kRequests + 7) * byte));
}

TEST_P(SimPacingTest, LatencyComesOnTopOfTheLine)
{
    const uint64_t byte = ByteMicros(GetParam());
    sim::SimFaults f = sim.GetFaults();
    f.latencyMs = 20;
    sim.SetFaults(f);
    const uint64_t start = NowMicros();
    line.Write(Request(0, 0, 0x10));
    const Bytes reply = line.Read(7, 2000);
    const uint64_t took = NowMicros() - start;
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_GE(took, 14 * byte + 20'000);
    EXPECT_LT(took, Ceiling(14 * byte + 20'000));
}

TEST_P(SimPacingTest, RawBytesArePacedLikeReplies)
{
    const uint64_t byte = ByteMicros(GetParam());
    const Bytes raw{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const uint64_t start = NowMicros();
    sim.SendRaw(raw);
    std::vector<uint64_t> arrivals;
    EXPECT_EQ(line.Read(raw.size(), 2000, &arrivals), raw);
    ASSERT_EQ(arrivals.size(), raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k)
        EXPECT_GE(arrivals[k] - start, (k + 1) * byte);
}

INSTANTIATE_TEST_SUITE_P(Rates, SimPacingTest, ::testing::Values(4800u, 9600u, 38400u),
                         [](const ::testing::TestParamInfo<unsigned>& p) {
                             return "Baud" + std::to_string(p.param);
                         });

TEST(SimLineClockTest, ByteTimeIsTenBitsAtTheRate)
{
    sim::LineClock clock;
    EXPECT_EQ(clock.ByteNanos(), 0u);
    clock.SetBaudRate(9600);
    EXPECT_EQ(clock.ByteNanos(), 1041667u);
    clock.SetBaudRate(10000);
    EXPECT_EQ(clock.ByteNanos(), 1000000u);
}

TEST(SimLineClockTest, BytesReadTogetherArriveOneAfterAnother)
{
    sim::LineClock clock;
    clock.SetBaudRate(10000); // 1 ms a byte
    EXPECT_EQ(clock.Arrive(5'000'000), 6'000'000u);
    EXPECT_EQ(clock.Arrive(5'000'000), 7'000'000u);
    EXPECT_EQ(clock.Arrive(5'000'000), 8'000'000u);
    // A byte read after the line went quiet starts when it was read.
    EXPECT_EQ(clock.Arrive(20'000'000), 21'000'000u);
}

TEST(SimLineClockTest, SendDeadlinesChainFromTheLineNotFromNow)
{
    sim::LineClock clock;
    clock.SetBaudRate(10000);
    // A reply allowed from t = 10 ms: its bytes are due at 11, 12, 13 ms
    // however late the sender looks, so a late wake-up sends what is
    // overdue at once and the reply ends on time.
    uint64_t due = clock.NextSendDeadline(10'000'000);
    EXPECT_EQ(due, 11'000'000u);
    clock.Sent(due);
    due = clock.NextSendDeadline(10'000'000);
    EXPECT_EQ(due, 12'000'000u);
    clock.Sent(due);
    EXPECT_EQ(clock.NextSendDeadline(10'000'000), 13'000'000u);
    // The next reply may not start before the line is free, nor before it
    // is allowed to.
    EXPECT_EQ(clock.NextSendDeadline(11'500'000), 13'000'000u);
    EXPECT_EQ(clock.NextSendDeadline(30'000'000), 31'000'000u);
}

TEST(SimLineClockTest, RateZeroTakesNoTime)
{
    sim::LineClock clock;
    EXPECT_EQ(clock.Arrive(7), 7u);
    EXPECT_EQ(clock.Arrive(7), 7u);
    EXPECT_EQ(clock.NextSendDeadline(42), 42u);
}

} // namespace
} // namespace simtest
