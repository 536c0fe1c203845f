// The pty itself: the tool may close and reopen its end at will, Stop
// hangs the line up, and the trace tells what went over it.

#include "tests/sim/simfixture.h"

#include <poll.h>
#include <unistd.h>

namespace simtest {
namespace {

using SimPtyTest = SimFixture;

// Each round closes the slave, opens the same path again and makes one full exchange, so the
// simulator has to survive its only known reader leaving six times on one pty.
TEST_F(SimPtyTest, SlaveCanBeClosedAndReopenedManyTimes)
{
    const std::string path = sim.SlavePath();
    // With start position 0, rfind can match only at the very beginning, which makes this a prefix
    // test.
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    for (uint8_t round = 0; round < 6; ++round) {
        SCOPED_TRACE("opening " + std::to_string(round));
        line.Close();
        ASSERT_TRUE(line.Open(path));
        // The stored value changes with the round, so a reply left over from the round before
        // would not match.
        sim.SetEeprom(200, round);
        EXPECT_EQ(Transact(Request(2, 200)), Reply(2, 200, 0, round, 0));
    }
    EXPECT_TRUE(sim.IsServing());
}

TEST_F(SimPtyTest, RequestsWhileNobodyListensDoNotStopTheController)
{
    // Half a request, then the tool goes away and comes back: the
    // controller completes the packet from the new bytes, as a real
    // receiver on a cable would.
    const Bytes request = Request(2, 127);
    line.Write(Bytes(request.begin(), request.begin() + 2));
    line.Close();
    ASSERT_TRUE(line.Open(sim.SlavePath()));
    line.Write(Bytes(request.begin() + 2, request.end()));
    // Read is used instead of Transact because the request has already gone out in two pieces and
    // must not be sent again.
    EXPECT_EQ(line.Read(7, 1000), Reply(2, 127, 0, sim.Eeprom(127), 0));
}

TEST_F(SimPtyTest, StopHangsUpTheLine)
{
    sim.Stop();
    EXPECT_FALSE(sim.IsServing());
    EXPECT_TRUE(sim.SlavePath().empty());
    // POLLHUP and POLLERR are reported even though only POLLIN is asked for. The descriptor is
    // still open on the tool's side here, since Stop ends only the simulator's.
    pollfd p{line.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0);
    uint8_t b;
    EXPECT_LE(read(line.Fd(), &b, 1), 0) << "a hung-up line reads as ended, not as data";
}

TEST_F(SimPtyTest, StartAfterStopServesTheSameMemoriesOnANewPty)
{
    sim.SetEeprom(77, 0x77);
    sim.Stop();
    line.Close();
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    // The path is asked for anew: Stop emptied it, and a new pty may have another number.
    ASSERT_TRUE(line.Open(sim.SlavePath()));
    EXPECT_EQ(Transact(Request(2, 77)), Reply(2, 77, 0, 0x77, 0));
}

TEST_F(SimPtyTest, SendRawPutsBytesOnTheLineInOrder)
{
    sim.SendRaw({0xB5, 0x02});
    sim.SendRaw({0x7D, 0x00, 0x5D});
    EXPECT_EQ(line.Read(5, 1000), (Bytes{0xB5, 0x02, 0x7D, 0x00, 0x5D}));
    const auto trace = sim.Trace();
    // One entry stands for one SendRaw call, not for one packet: the five bytes went out as 2 and
    // 3, so there are two entries.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].kind, sim::TraceEntry::Kind::Raw);
    EXPECT_EQ(trace[0].bytes, (Bytes{0xB5, 0x02}));
    EXPECT_EQ(trace[1].bytes, (Bytes{0x7D, 0x00, 0x5D}));
    // Raw bytes are traced but do not count as replies.
    EXPECT_EQ(sim.ReplyCount(), 0u);
}

TEST_F(SimPtyTest, TraceRecordsRequestsAndRepliesInOrderWithTimes)
{
    const uint64_t start = NowMicros();
    // Command 3 gets no reply, so it is only written. Had Transact been used, it would have waited
    // its full time-out for seven bytes.
    line.Write(Request(3, 30, 0, 9));
    ASSERT_EQ(Transact(Request(2, 30, 0, 9)).size(), 7u);
    ASSERT_EQ(Transact(Request(4, 0x50)).size(), 7u);
    const uint64_t end = NowMicros();

    const auto trace = sim.Trace();
    // Three requests and two replies make five entries; the write of command 3 has no Reply after
    // it.
    ASSERT_EQ(trace.size(), 5u);
    using K = sim::TraceEntry::Kind;
    const K kinds[] = {K::Request, K::Request, K::Reply, K::Request, K::Reply};
    for (std::size_t i = 0; i < trace.size(); ++i) {
        EXPECT_EQ(trace[i].kind, kinds[i]) << i;
        // The entries must carry the same monotonic clock as NowMicros, or these bounds would mean
        // nothing.
        EXPECT_GE(trace[i].micros, start) << i;
        EXPECT_LE(trace[i].micros, end) << i;
        if (i > 0) {
            EXPECT_GE(trace[i].micros, trace[i - 1].micros) << i;
        }
    }
    EXPECT_EQ(trace[0].bytes, Request(3, 30, 0, 9));
    // Entry 2 answers the second request, and its value 9 shows that the unanswered write before
    // it took effect.
    EXPECT_EQ(trace[2].bytes, Reply(2, 30, 0, 9, 0));
    EXPECT_EQ(sim.RequestCount(), 3u);
    EXPECT_EQ(sim.ReplyCount(), 2u);

    sim.ClearTrace();
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_EQ(sim.ReplyCount(), 0u);
}

TEST_F(SimPtyTest, TraceListenerSeesEveryEntryOnTheLineThread)
{
    std::vector<sim::TraceEntry> seen; // written only by the line thread until Stop
    sim.SetTraceListener([&seen](const sim::TraceEntry& e) { seen.push_back(e); });
    ASSERT_EQ(Transact(Request(2, 1)).size(), 7u);
    sim.Stop(); // joins the line thread, so seen is safe to read now
    // The listener holds a reference to seen, which is gone when this body ends, while sim belongs
    // to the fixture and lives on.
    sim.SetTraceListener(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].bytes, Request(2, 1));
    EXPECT_EQ(seen[1].kind, sim::TraceEntry::Kind::Reply);
}

TEST(SimControllerTest, FaultsAndMemoriesWorkBeforeStart)
{
    // A controller of its own, because the fixture would already have started one.
    sim::SimController sim;
    EXPECT_FALSE(sim.IsServing());
    EXPECT_TRUE(sim.SlavePath().empty());
    sim.SendRaw({1, 2, 3}); // nobody to send to: ignored
    sim::SimFaults f;
    f.noiseBytes = 3;
    f.baudRate = 9600;
    sim.SetFaults(f);
    EXPECT_EQ(sim.GetFaults().noiseBytes, 3u);
    EXPECT_EQ(sim.GetFaults().baudRate, 9600u);
    sim.SetFlash(0xABCD, 0x1234);
    EXPECT_EQ(sim.Flash(0xABCD), 0x1234);
    // The SendRaw above left no entry either, as nothing went over a line.
    EXPECT_TRUE(sim.Trace().empty());
}

} // namespace
} // namespace simtest
