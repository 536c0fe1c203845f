/*
 * Feeds byte sequences to a ReplyAssembler and compares the packets that come out with expected
 * ones. Reply builds a sealed packet, Wire and Join turn packets and noise into one byte stream,
 * and Feed pushes that stream through Take, noting an outcome and a copy of Last() whenever a
 * packet ends. The tests also watch Position(), which has to be back at zero once a packet is
 * finished or dropped. The two PrintTo overloads make failed comparisons readable.
 */
#include "link/packet.h"
#include "link/replyassembler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iomanip>
#include <ostream>
#include <utility>
#include <vector>

using Outcome = ReplyAssembler::Outcome;
using Bytes = std::vector<uint8_t>;

static void PrintTo(Outcome o, std::ostream* os)
{
    // Indexed by the enumerator's numeric value, so the names have to stand in the order in which
    // Outcome declares its values. A value added there needs a name here, or the lookup runs past
    // the array.
    static const char* const kNames[] = {"Incomplete", "Accepted", "BadChecksum", "BadCommand"};
    *os << kNames[static_cast<int>(o)];
}

static void PrintTo(const Packet& p, std::ostream* os)
{
    // The cast to int makes the stream print a number instead of a character, so 0x5D comes out as
    // " 5d". The width applies to one output only and is therefore set again for each byte.
    for (uint8_t b : p.bytes)
        *os << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(b) << std::dec;
}

namespace {

Packet Reply(uint8_t op, uint8_t address, uint8_t b3, uint8_t b4, uint8_t b5)
{
    Packet p = InitPacket(op, kReplyStart);
    p[2] = address;
    p[3] = b3;
    p[4] = b4;
    p[5] = b5;
    // Sealing comes after the four data bytes are in place; a byte changed afterwards leaves the
    // packet with a stale checksum, which is what WithByte is used for.
    SealPacket(p);
    return p;
}

Bytes Wire(const Packet& p)
{
    return {p.bytes.begin(), p.bytes.end()};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

using Completed = std::vector<std::pair<Outcome, Packet>>;

// Every packet the bytes complete, with the packet as Last() had it then.
Completed Feed(ReplyAssembler& assembler, const Bytes& bytes)
{
    Completed out;
    for (uint8_t b : bytes) {
        const Outcome o = assembler.Take(b);
        // Last() is read straight after the byte that ended the packet, because a later packet in
        // the same stream would take its place.
        if (o != Outcome::Incomplete)
            out.emplace_back(o, assembler.Last());
    }
    return out;
}

const Packet kEeprom = Reply(OP_READEEPROM, 125, 0, 0x5D, 0);
const Packet kRam = Reply(OP_READRAM, 80, 0x11, 0x22, 0x33);

Packet WithByte(Packet p, std::size_t i, uint8_t value)
{
    // Works on a copy and does not seal it again, so the original stays valid and the copy keeps
    // the old bytes around the changed one.
    p[i] = value;
    return p;
}

} // namespace

TEST(ReplyAssembler, BytesBecomeCheckedPackets)
{
    // A correctly sealed packet that differs from a reply in its start byte. The case below
    // expects no outcome from it at all, not even a BadCommand.
    Packet echo = InitPacket(OP_READEEPROM, kRequestStart);
    echo[2] = 125;
    SealPacket(echo);
    // Bytes 4 and 5 equal the reply start byte. An assembler that began again at such a byte would
    // lose the packet.
    const Packet startInData = Reply(OP_READFLASH, 0x34, 0x12, kReplyStart, kReplyStart);
    // Byte 6 holds the checksum; flipping its lowest bit makes it wrong whatever its value was.
    const Packet badChecksum = WithByte(kEeprom, 6, kEeprom[6] ^ 0x01);

    struct Case {
        const char* what;
        Bytes bytes;
        Completed packets;
    };
    const Case cases[] = {
        {"a reply", Wire(kEeprom), {{Outcome::Accepted, kEeprom}}},
        {"a wrong checksum", Wire(badChecksum), {{Outcome::BadChecksum, badChecksum}}},
        {"a write op",
         Wire(Reply(OP_WRITEEEPROM, 125, 0, 1, 0)),
         {{Outcome::BadCommand, Reply(OP_WRITEEEPROM, 125, 0, 1, 0)}}},
        {"a reset op",
         Wire(Reply(OP_RESET, 0, 0, 0, 0)),
         {{Outcome::BadCommand, Reply(OP_RESET, 0, 0, 0, 0)}}},
        {"an unknown op",
         Wire(Reply(0x42, 1, 0, 0, 0)),
         {{Outcome::BadCommand, Reply(0x42, 1, 0, 0, 0)}}},
        {"noise before a reply",
         Join({{0x00, 0xFF, 0x5B, 0x13, 0x6F}, Wire(kRam)}),
         {{Outcome::Accepted, kRam}}},
        {"the request echoed before its reply",
         Join({Wire(echo), Wire(kEeprom)}),
         {{Outcome::Accepted, kEeprom}}},
        {"a start byte inside a packet is data",
         Wire(startInData),
         {{Outcome::Accepted, startInData}}},
        {"replies back to back",
         Join({Wire(kEeprom), Wire(kRam)}),
         {{Outcome::Accepted, kEeprom}, {Outcome::Accepted, kRam}}},
        {"a bad packet, then noise and a good one",
         Join({Wire(badChecksum), {0x01, 0x02}, Wire(kRam)}),
         {{Outcome::BadChecksum, badChecksum}, {Outcome::Accepted, kRam}}},
        {"noise only", {0x00, 0x5B, 0x02, 0x7D}, {}},
    };
    for (const Case& c : cases) {
        ReplyAssembler assembler;
        EXPECT_EQ(Feed(assembler, c.bytes), c.packets) << c.what;
        // Complete packets, rejected ones and noise alike must leave nothing behind for the next
        // byte to be added to.
        EXPECT_EQ(assembler.Position(), 0u) << c.what;
    }
}

TEST(ReplyAssembler, PacketSplitAcrossReadsIsCompleted)
{
    const Bytes wire = Wire(kRam);
    // Runs from 1 to kPacketSize - 1, so both parts hold at least one byte.
    for (std::size_t split = 1; split < kPacketSize; ++split) {
        SCOPED_TRACE(split);
        ReplyAssembler assembler;
        // What the line had before: noise and a packet already handed out.
        ASSERT_EQ(Feed(assembler, Join({{0x13}, Wire(kEeprom)})).size(), 1u);
        EXPECT_EQ(Feed(assembler, Bytes(wire.begin(), wire.begin() + split)), Completed{});
        // Position counts the bytes of the unfinished packet only: the noise byte and the earlier
        // packet do not add to it.
        EXPECT_EQ(assembler.Position(), split);
        EXPECT_EQ(Feed(assembler, Bytes(wire.begin() + split, wire.end())),
                  (Completed{{Outcome::Accepted, kRam}}));
        EXPECT_EQ(assembler.Position(), 0u);
    }
}

TEST(ReplyAssembler, ResetForgetsAPartOfAPacket)
{
    const Bytes wire = Wire(kEeprom);
    ReplyAssembler assembler;
    // Part of a reply nobody waits for any more; without the reset its bytes
    // and the next reply's would make one wrong packet.
    EXPECT_EQ(Feed(assembler, Bytes(wire.begin(), wire.begin() + 4)), Completed{});
    assembler.Reset();
    EXPECT_EQ(assembler.Position(), 0u);
    // The first byte of this reply is taken as a start byte again, not as the fifth byte of the
    // abandoned one.
    EXPECT_EQ(Feed(assembler, Wire(kRam)), (Completed{{Outcome::Accepted, kRam}}));
}
