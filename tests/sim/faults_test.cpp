// Each fault of the simulated controller, seen from the tool's end.

#include "tests/sim/simfixture.h"

#include <algorithm>
#include <set>

namespace simtest {
namespace {

// What the tool gets back for one read.
enum class Got {
    Reply,        // the right reply
    Nothing,      // no reply at all
    BadChecksum,  // the right reply but for its checksum
    OtherAddress, // a well-formed reply for another cell
    OneChanged,   // the right reply with exactly one of its seven bytes changed
    StrayInside,  // the right reply with one stray byte between two of its bytes
};

// Is got the good reply with one byte (never a reply start) put in after
// its first 1 to 6 bytes? Returns that place, or 0.
std::size_t StrayPlace(const Bytes& got, const Bytes& good)
{
    if (got.size() != good.size() + 1)
        return 0;
    for (std::size_t at = 1; at < good.size(); ++at) {
        Bytes without = got;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(at));
        if (without == good && got[at] != 0xB5)
            return at;
    }
    return 0;
}

// The places where got differs from good, which has the same length.
std::vector<std::size_t> ChangedPlaces(const Bytes& got, const Bytes& good)
{
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < good.size() && i < got.size(); ++i)
        if (got[i] != good[i])
            places.push_back(i);
    return places;
}

struct FaultCase {
    const char* name;
    sim::SimFaults faults;
    std::vector<Got> expected; // for six reads in a row
    unsigned noise = 0;        // junk bytes before every reply
};

sim::SimFaults Faults(void (*set)(sim::SimFaults&))
{
    sim::SimFaults f;
    set(f);
    return f;
}

class SimFaultTableTest : public SimFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SimFaultTableTest, ShapesTheRepliesToSixReads)
{
    const FaultCase& c = GetParam();
    for (uint8_t i = 0; i < 6; ++i)
        sim.SetEeprom(static_cast<uint8_t>(100 + i), static_cast<uint8_t>(0x40 + i));
    sim.SetFaults(c.faults);

    for (uint8_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("read " + std::to_string(i + 1));
        const auto address = static_cast<uint8_t>(100 + i);
        const Bytes good = Reply(2, address, 0, static_cast<uint8_t>(0x40 + i), 0);
        line.Write(Request(2, address));
        // A changed start byte or a stray byte would throw a reader that
        // looks for a reply start; these come in whole, as they are.
        if (c.expected[i] == Got::OneChanged || c.expected[i] == Got::StrayInside) {
            const Bytes got = line.Read(c.expected[i] == Got::OneChanged ? 7 : 8, 1000);
            if (c.expected[i] == Got::OneChanged) {
                ASSERT_EQ(got.size(), 7u);
                EXPECT_EQ(ChangedPlaces(got, good).size(), 1u);
                // The packet's checksum always catches a single change.
                EXPECT_FALSE(SumsToZero(got));
            } else {
                EXPECT_NE(StrayPlace(got, good), 0u);
            }
            continue;
        }
        std::size_t skipped = 0;
        const std::optional<Bytes> got =
            line.ReadReply(c.expected[i] == Got::Nothing ? 80 : 1000, &skipped);
        switch (c.expected[i]) {
        case Got::Reply:
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, good);
            EXPECT_EQ(skipped, c.noise);
            break;
        case Got::Nothing: EXPECT_FALSE(got); break;
        case Got::BadChecksum:
            ASSERT_TRUE(got);
            EXPECT_TRUE(std::equal(got->begin(), got->begin() + 6, good.begin()));
            EXPECT_FALSE(SumsToZero(*got));
            break;
        case Got::OtherAddress:
            ASSERT_TRUE(got);
            EXPECT_TRUE(SumsToZero(*got));
            EXPECT_EQ((*got)[1], 2);
            EXPECT_NE((*got)[2], address);
            break;
        case Got::OneChanged:
        case Got::StrayInside: break; // read whole above
        }
    }
    EXPECT_EQ(sim.RequestCount(), 6u);
}

using G = Got;

INSTANTIATE_TEST_SUITE_P(
    Faults, SimFaultTableTest,
    ::testing::Values(
        FaultCase{"None", {}, {G::Reply, G::Reply, G::Reply, G::Reply, G::Reply, G::Reply}},
        FaultCase{"Silent",
                  Faults([](sim::SimFaults& f) { f.silent = true; }),
                  {G::Nothing, G::Nothing, G::Nothing, G::Nothing, G::Nothing, G::Nothing}},
        FaultCase{"SilentAfterFourReplies",
                  Faults([](sim::SimFaults& f) { f.silentAfterReplies = 4; }),
                  {G::Reply, G::Reply, G::Reply, G::Reply, G::Nothing, G::Nothing}},
        FaultCase{"DropEverySecond",
                  Faults([](sim::SimFaults& f) { f.dropEveryNth = 2; }),
                  {G::Reply, G::Nothing, G::Reply, G::Nothing, G::Reply, G::Nothing}},
        FaultCase{"DropEveryThird",
                  Faults([](sim::SimFaults& f) { f.dropEveryNth = 3; }),
                  {G::Reply, G::Reply, G::Nothing, G::Reply, G::Reply, G::Nothing}},
        FaultCase{"DropEveryOne",
                  Faults([](sim::SimFaults& f) { f.dropEveryNth = 1; }),
                  {G::Nothing, G::Nothing, G::Nothing, G::Nothing, G::Nothing, G::Nothing}},
        FaultCase{"CorruptEverySecond",
                  Faults([](sim::SimFaults& f) { f.corruptEveryNth = 2; }),
                  {G::Reply, G::BadChecksum, G::Reply, G::BadChecksum, G::Reply, G::BadChecksum}},
        // Both count the same replies; a reply that is dropped is not sent
        // corrupted.
        FaultCase{"DropTwoCorruptThree",
                  Faults(
                      [](sim::SimFaults& f) {
                          f.dropEveryNth = 2;
                          f.corruptEveryNth = 3;
                      }),
                  {G::Reply, G::Nothing, G::BadChecksum, G::Nothing, G::Reply, G::Nothing}},
        FaultCase{"ChangeByteEverySecond",
                  Faults([](sim::SimFaults& f) { f.changeByteEveryNth = 2; }),
                  {G::Reply, G::OneChanged, G::Reply, G::OneChanged, G::Reply, G::OneChanged}},
        FaultCase{"StrayInsideEveryThird",
                  Faults([](sim::SimFaults& f) { f.strayInsideEveryNth = 3; }),
                  {G::Reply, G::Reply, G::StrayInside, G::Reply, G::Reply, G::StrayInside}},
        // A reply suffers one fault at most, the first of drop, checksum,
        // changed byte, stray byte: 6 is struck by all four and dropped.
        FaultCase{"OneFaultAReply",
                  Faults(
                      [](sim::SimFaults& f) {
                          f.dropEveryNth = 6;
                          f.corruptEveryNth = 4;
                          f.changeByteEveryNth = 2;
                          f.strayInsideEveryNth = 1;
                      }),
                  {G::StrayInside, G::OneChanged, G::StrayInside, G::BadChecksum, G::StrayInside,
                   G::Nothing}},
        FaultCase{"WrongAddress",
                  Faults([](sim::SimFaults& f) { f.wrongAddress = true; }),
                  {G::OtherAddress, G::OtherAddress, G::OtherAddress, G::OtherAddress,
                   G::OtherAddress, G::OtherAddress}},
        FaultCase{"Noise",
                  Faults([](sim::SimFaults& f) { f.noiseBytes = 5; }),
                  {G::Reply, G::Reply, G::Reply, G::Reply, G::Reply, G::Reply},
                  5}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

using SimFaultTest = SimFixture;

TEST_F(SimFaultTest, NoiseNeverHoldsAReplyStart)
{
    sim::SimFaults f;
    f.noiseBytes = 600;
    sim.SetFaults(f);
    line.Write(Request(2, 127));
    const Bytes got = line.Read(607, 2000);
    ASSERT_EQ(got.size(), 607u);
    EXPECT_EQ(std::count(got.begin(), got.begin() + 600, 0xB5), 0);
    // Noise that never varied would be a poor test of the tool's receiver.
    EXPECT_GT(std::set<uint8_t>(got.begin(), got.begin() + 600).size(), 100u);
    EXPECT_EQ(Bytes(got.begin() + 600, got.end()), Reply(2, 127, 0, sim.Eeprom(127), 0));
    const auto trace = sim.Trace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1].kind, sim::TraceEntry::Kind::Noise);
    EXPECT_EQ(trace[1].bytes, Bytes(got.begin(), got.begin() + 600));
    EXPECT_EQ(trace[2].kind, sim::TraceEntry::Kind::Reply);
}

TEST_F(SimFaultTest, ChangedByteStrikesEveryPlaceWithAnyBits)
{
    sim.SetEeprom(100, 0x5A);
    sim::SimFaults f;
    f.changeByteEveryNth = 1;
    sim.SetFaults(f);
    const Bytes good = Reply(2, 100, 0, 0x5A, 0);
    std::set<std::size_t> places;
    std::set<uint8_t> masks;
    for (int i = 0; i < 300; ++i) {
        const Bytes got = Transact(Request(2, 100));
        ASSERT_EQ(got.size(), 7u);
        const std::vector<std::size_t> changed = ChangedPlaces(got, good);
        ASSERT_EQ(changed.size(), 1u) << "read " << i;
        places.insert(changed[0]);
        masks.insert(static_cast<uint8_t>(got[changed[0]] ^ good[changed[0]]));
    }
    EXPECT_EQ(places.size(), 7u);
    // Not one bit walking about, but any pattern.
    EXPECT_GT(masks.size(), 100u);
    EXPECT_EQ(sim.FaultCounts().changedByte, 300u);
}

TEST_F(SimFaultTest, StrayByteLandsBetweenAnyTwoBytesAndIsTraced)
{
    sim.SetEeprom(100, 0x5A);
    sim::SimFaults f;
    f.strayInsideEveryNth = 1;
    sim.SetFaults(f);
    const Bytes good = Reply(2, 100, 0, 0x5A, 0);
    std::set<std::size_t> places;
    for (int i = 0; i < 200; ++i) {
        line.Write(Request(2, 100));
        const Bytes got = line.Read(8, 1000);
        const std::size_t at = StrayPlace(got, good);
        ASSERT_NE(at, 0u) << "read " << i;
        places.insert(at);
    }
    EXPECT_EQ(places, (std::set<std::size_t>{1, 2, 3, 4, 5, 6}));
    // The trace holds the reply as it went on the line, stray byte and all.
    const auto trace = sim.Trace();
    ASSERT_EQ(trace.back().kind, sim::TraceEntry::Kind::Reply);
    EXPECT_NE(StrayPlace(trace.back().bytes, good), 0u);
    EXPECT_EQ(sim.ReplyCount(), 200u);
    EXPECT_EQ(sim.FaultCounts().strayInside, 200u);
}

TEST_F(SimFaultTest, FaultCountsTellWhatStruckAcrossFaultSets)
{
    sim::SimFaults f;
    f.dropEveryNth = 3;
    f.noiseBytes = 2;
    f.latencyMs = 1;
    f.wrongAddress = true;
    sim.SetFaults(f);
    for (int i = 0; i < 6; ++i) {
        line.Write(Request(2, 100));
        line.ReadReply(i % 3 == 2 ? 80 : 1000);
    }
    sim.SetFaults(Faults([](sim::SimFaults& g) { g.writesDoNotStick = true; }));
    line.Write(Request(3, 9, 0, 12));
    line.Write(Request(1, 0x00, 0x10, 0xAA, 0x34));
    ExpectNextIsAnswerToProbe();

    const sim::SimFaultCounts counts = sim.FaultCounts();
    EXPECT_EQ(counts.wrongAddress, 6u); // made, also the two that were then lost
    EXPECT_EQ(counts.dropped, 2u);
    EXPECT_EQ(counts.noiseBefore, 4u);
    EXPECT_EQ(counts.late, 4u);
    EXPECT_EQ(counts.writesNotStuck, 2u);
    EXPECT_EQ(counts.badChecksum, 0u);
    EXPECT_EQ(counts.changedByte, 0u);
    EXPECT_EQ(counts.strayInside, 0u);
}

TEST_F(SimFaultTest, WrongAddressAnswersForTheNextCell)
{
    sim.SetEeprom(11, 0x42);
    sim.SetFlash(0x2001, 0x1234);
    sim::SimFaults f;
    f.wrongAddress = true;
    sim.SetFaults(f);
    EXPECT_EQ(Transact(Request(2, 10)), Reply(2, 11, 0, 0x42, 0));
    EXPECT_EQ(Transact(Request(0, 0x00, 0x20)), Reply(0, 0x01, 0x20, 0x34, 0x12));
}

TEST_F(SimFaultTest, WritesThatDoNotStickLeaveMemoryAlone)
{
    sim::SimFaults f;
    f.writesDoNotStick = true;
    sim.SetFaults(f);
    line.Write(Request(3, 9, 0, 12));
    line.Write(Request(1, 0x00, 0x10, 0xAA, 0x34));
    // The read-backs see the old values, which is how the tool finds out.
    EXPECT_EQ(Transact(Request(2, 9, 0, 12)), Reply(2, 9, 0, 3, 0));
    EXPECT_EQ(Transact(Request(0, 0x00, 0x10, 0xAA, 0x34)), Reply(0, 0x00, 0x10, 0x00, 0x34));
    EXPECT_EQ(sim.Eeprom(9), 3);
    EXPECT_EQ(sim.Flash(0x1000), 0x3400);

    sim.SetFaults({});
    line.Write(Request(3, 9, 0, 12));
    EXPECT_EQ(Transact(Request(2, 9, 0, 12)), Reply(2, 9, 0, 12, 0));
}

TEST_F(SimFaultTest, SilentControllerStillObeysWrites)
{
    sim::SimFaults f;
    f.silent = true;
    sim.SetFaults(f);
    line.Write(Request(3, 4, 0, 55));
    EXPECT_TRUE(line.Read(7, 80).empty());
    sim.SetFaults({});
    EXPECT_EQ(Transact(Request(2, 4)), Reply(2, 4, 0, 55, 0));
}

TEST_F(SimFaultTest, LatencyDelaysEveryReply)
{
    constexpr unsigned kLatencyMs = 40;
    sim::SimFaults f;
    f.latencyMs = kLatencyMs;
    sim.SetFaults(f);
    for (int i = 0; i < 3; ++i) {
        const uint64_t start = NowMicros();
        EXPECT_EQ(Transact(Request(2, 127), 2000).size(), 7u);
        const uint64_t took = NowMicros() - start;
        EXPECT_GE(took, kLatencyMs * 1000);
        EXPECT_LT(took, kLatencyMs * 1000 + 3'000'000); // later is a hang
    }
}

TEST_F(SimFaultTest, SettingFaultsStartsTheCountersAgain)
{
    sim::SimFaults f;
    f.dropEveryNth = 2;
    sim.SetFaults(f);
    EXPECT_EQ(Transact(Request(2, 127)).size(), 7u); // reply 1
    sim.SetFaults(f);
    EXPECT_EQ(Transact(Request(2, 127)).size(), 7u); // reply 1 again, not 2
    line.Write(Request(2, 127));                     // reply 2: dropped
    ExpectNextIsAnswerToProbe();                     // reply 3
    EXPECT_EQ(sim.GetFaults().dropEveryNth, 2u);
}

TEST_F(SimFaultTest, RebootTimeIgnoresRequestsRightAfterAReset)
{
    sim::SimFaults f;
    f.rebootMs = 150;
    sim.SetFaults(f);
    line.Write(Request(5));
    line.Write(Request(2, 127));
    EXPECT_TRUE(line.Read(7, 50).empty());
    // Well after the reboot the controller listens again.
    EXPECT_EQ(line.Read(1, 150).size(), 0u);
    EXPECT_EQ(Transact(Request(2, 127)).size(), 7u);
    EXPECT_EQ(sim.RequestCount(), 3u);
}

} // namespace
} // namespace simtest
