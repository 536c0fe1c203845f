// What the simulated controller answers to well-formed and malformed
// requests, checked byte for byte on the pty.

#include "tests/sim/simfixture.h"

namespace simtest {
namespace {

using SimPacketTest = SimFixture;

// A request is 0x5B, the op, the low and high address bytes, two data bytes and a checksum that
// brings the sum of all seven to zero modulo 256. Here 0x5B + 0x02 + 0x7D = 0xDA, so the checksum
// is 0x26. The reply starts with 0xB5 and carries the cell in byte 4.
TEST_F(SimPacketTest, ReadEepromOf125AnswersWithTheCellValue)
{
    sim.SetEeprom(125, 0x5D);
    const Bytes request = Request(2, 125);
    ASSERT_EQ(request, (Bytes{0x5B, 0x02, 0x7D, 0x00, 0x00, 0x00, 0x26}));
    EXPECT_EQ(Transact(request), (Bytes{0xB5, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0x6F}));
}

// A RAM reply has no high address byte: the three cells fill bytes 3 to 5, right after the
// one-byte address.
TEST_F(SimPacketTest, ReadRamOf80GivesCells80To82)
{
    sim.SetRam(80, 0x11);
    sim.SetRam(81, 0x22);
    sim.SetRam(82, 0x33);
    const Bytes request = Request(4, 80);
    ASSERT_EQ(request, (Bytes{0x5B, 0x04, 0x50, 0x00, 0x00, 0x00, 0x51}));
    EXPECT_EQ(Transact(request), Reply(4, 80, 0x11, 0x22, 0x33));
}

// The cell address is taken modulo 256, so a read at 254 covers 254, 255 and 0.
TEST_F(SimPacketTest, ReadRamWrapsAroundAtTheTopOfRam)
{
    sim.SetRam(254, 0xA1);
    sim.SetRam(255, 0xA2);
    sim.SetRam(0, 0xA3);
    sim.SetRam(1, 0xA4);
    EXPECT_EQ(Transact(Request(4, 254)), Reply(4, 254, 0xA1, 0xA2, 0xA3));
    EXPECT_EQ(Transact(Request(4, 255)), Reply(4, 255, 0xA2, 0xA3, 0xA4));
}

TEST_F(SimPacketTest, WriteFlashOfTheBootloaderAddressThenReadBack)
{
    const Bytes write = Request(1, 2, 0, 0x00, 0x2A);
    ASSERT_EQ(write, (Bytes{0x5B, 0x01, 0x02, 0x00, 0x00, 0x2A, 0x78}));
    line.Write(write);
    // The read-back request carries the written word, as the tool sends it.
    const Bytes readBack = Request(0, 2, 0, 0x00, 0x2A);
    ASSERT_EQ(readBack, (Bytes{0x5B, 0x00, 0x02, 0x00, 0x00, 0x2A, 0x79}));
    const Bytes reply = Transact(readBack);
    EXPECT_EQ(reply, Reply(0, 2, 0, 0x00, 0x2A));
    EXPECT_TRUE(SumsToZero(reply));
    // The reply alone could be an echo of the request's data bytes, so the stored word is checked
    // too. The low byte comes first: 0x00, 0x2A is 0x2A00, which differs from the 0x2A03 the cell
    // starts with.
    EXPECT_EQ(sim.Flash(2), 0x2A00);
}

TEST_F(SimPacketTest, WriteEepromThenReadBack)
{
    const Bytes write = Request(3, 10, 0, 0x55);
    ASSERT_EQ(write, (Bytes{0x5B, 0x03, 0x0A, 0x00, 0x55, 0x00, 0x43}));
    line.Write(write);
    const Bytes readBack = Request(2, 10, 0, 0x55);
    ASSERT_EQ(readBack, (Bytes{0x5B, 0x02, 0x0A, 0x00, 0x55, 0x00, 0x44}));
    EXPECT_EQ(Transact(readBack), Reply(2, 10, 0, 0x55, 0));
    EXPECT_EQ(sim.Eeprom(10), 0x55);
}

struct ReadCase {
    const char* name;
    Bytes request;
    Bytes reply;
};

class SimReadTableTest : public SimFixture, public ::testing::WithParamInterface<ReadCase> {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        sim.SetFlash(0x1234, 0xBEEF);
        sim.SetFlash(0xFFFF, 0x0102);
        sim.SetEeprom(0, 0x77);
        sim.SetEeprom(255, 0x88);
        sim.SetRam(0x20, 0x99);
        sim.SetRam(0x21, 0x9A);
        sim.SetRam(0x22, 0x9B);
    }
};

TEST_P(SimReadTableTest, AnswersWithTheReplyLayoutOfTheOp)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(Transact(c.request), c.reply);
}

// Flash replies repeat both address bytes, then give the word low byte first: 0xBEEF at 0x1234
// reads as 0x34, 0x12, 0xEF, 0xBE. SetUp does not set the throttle table and start address words,
// so those cases depend on the image the fixture starts with.
INSTANTIATE_TEST_SUITE_P(
    Reads, SimReadTableTest,
    ::testing::Values(
        ReadCase{"FlashWordLowAndHigh", Request(0, 0x34, 0x12), Reply(0, 0x34, 0x12, 0xEF, 0xBE)},
        ReadCase{"FlashTopWord", Request(0, 0xFF, 0xFF), Reply(0, 0xFF, 0xFF, 0x02, 0x01)},
        ReadCase{"FlashThrottleTableFirstEntry", Request(0, 0x00, 0x10),
                 Reply(0, 0x00, 0x10, 0x00, 0x34)},
        ReadCase{"FlashStartAddressCell", Request(0, 2, 0), Reply(0, 2, 0, 0x03, 0x2A)},
        ReadCase{"EepromFirstCell", Request(2, 0), Reply(2, 0, 0, 0x77, 0)},
        ReadCase{"EepromLastCell", Request(2, 255), Reply(2, 255, 0, 0x88, 0)},
        // Bytes 3-5 of a read request carry nothing the controller uses.
        ReadCase{"EepromIgnoresTheDataBytes", Request(2, 255, 9, 9, 9), Reply(2, 255, 0, 0x88, 0)},
        ReadCase{"RamThreeCells", Request(4, 0x20), Reply(4, 0x20, 0x99, 0x9A, 0x9B)}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

struct RefusedCase {
    const char* name;
    Bytes request;
};

class SimRefusedTest : public SimFixture, public ::testing::WithParamInterface<RefusedCase> {};

// Silence is shown without waiting for a timeout: a probe follows, and the first reply on the line
// must be the probe's. An answer to the refused request would come ahead of it and add a fourth
// trace entry.
TEST_P(SimRefusedTest, IsTracedButNotAnswered)
{
    line.Write(GetParam().request);
    ExpectNextIsAnswerToProbe();
    const auto trace = sim.Trace();
    ASSERT_EQ(trace.size(), 3u); // the refused request, the probe, its reply
    EXPECT_EQ(trace[0].kind, sim::TraceEntry::Kind::Request);
    EXPECT_EQ(trace[0].bytes, GetParam().request);
    EXPECT_EQ(trace[1].kind, sim::TraceEntry::Kind::Request);
    EXPECT_EQ(trace[2].kind, sim::TraceEntry::Kind::Reply);
    EXPECT_EQ(sim.RequestCount(), 2u);
    EXPECT_EQ(sim.ReplyCount(), 1u);
}

Bytes WithChecksum(Bytes request, uint8_t checksum)
{
    request[6] = checksum;
    return request;
}

// The right checksums for the first two cases are 0x26 and 0x95. The unknown ops carry a correct
// checksum, so they are refused for the op alone.
INSTANTIATE_TEST_SUITE_P(
    Refused, SimRefusedTest,
    ::testing::Values(RefusedCase{"BadChecksumOfRead", WithChecksum(Request(2, 125), 0x27)},
                      RefusedCase{"ZeroChecksumOfRead", WithChecksum(Request(0, 0, 0x10), 0x00)},
                      RefusedCase{"Op6", Request(6, 1)}, RefusedCase{"Op0xFF", Request(0xFF, 1)},
                      // Writes and reset are obeyed but never answered.
                      RefusedCase{"WriteEeprom", Request(3, 200, 0, 1)},
                      RefusedCase{"WriteFlash", Request(1, 0x00, 0x20, 1, 2)},
                      RefusedCase{"Reset", Request(5)}),
    [](const ::testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

TEST_F(SimPacketTest, WriteWithBadChecksumChangesNothing)
{
    line.Write(WithChecksum(Request(3, 9, 0, 15), 0x00));
    // The probe's answer shows that the write has been handled; without it the cell could be
    // checked too early and the test pass for nothing. Cell 9 starts as 3 and would hold 15 had
    // the write gone through.
    ExpectNextIsAnswerToProbe();
    EXPECT_EQ(sim.Eeprom(9), 3);
}

TEST_F(SimPacketTest, BytesBeforeARequestStartAreSkipped)
{
    sim.SetEeprom(125, 0x5D);
    // 0xB5 starts a reply and must not be taken for the start of a request, which is 0x5B.
    Bytes junk{0x00, 0xB5, 0xFF, 0x26};
    const Bytes request = Request(2, 125);
    junk.insert(junk.end(), request.begin(), request.end());
    EXPECT_EQ(Transact(junk), (Bytes{0xB5, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0x6F}));
    EXPECT_EQ(sim.RequestCount(), 1u);
}

TEST_F(SimPacketTest, RequestsSentTogetherAreAnsweredInOrder)
{
    Bytes burst;
    for (uint8_t a : {4, 9, 10, 11}) {
        const Bytes r = Request(2, a);
        burst.insert(burst.end(), r.begin(), r.end());
    }
    line.Write(burst);
    const Bytes replies = line.Read(28, 1000);
    Bytes expected;
    for (uint8_t a : {4, 9, 10, 11}) {
        // The expected values come from the simulator's own cells, so the test does not depend on
        // what they start with.
        const Bytes r = Reply(2, a, 0, sim.Eeprom(a), 0);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(replies, expected);
}

TEST_F(SimPacketTest, RequestSplitAcrossWritesIsAssembled)
{
    const Bytes request = Request(2, 127);
    line.Write(Bytes(request.begin(), request.begin() + 3));
    // Three bytes are no request yet, so nothing may come back. The 50 ms pause also checks that
    // the unfinished start is kept.
    EXPECT_TRUE(line.Read(1, 50).empty());
    line.Write(Bytes(request.begin() + 3, request.end()));
    EXPECT_EQ(line.Read(7, 1000), Reply(2, 127, 0, sim.Eeprom(127), 0));
}

} // namespace
} // namespace simtest
