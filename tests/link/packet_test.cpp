/*
 * Checks the link's seven-byte packets against bytes written out in full: a start byte, an op,
 * four bytes of address and data, and a checksum. Request builds a packet through InitPacket and
 * SealPacket while Bytes takes the expected one literally, so the two sides of a comparison are
 * made in different ways. The later tests feed such packets to CheckReceived, which judges a reply
 * by itself, and to MatchesRead and MatchesReadBack, which hold it against what was asked or
 * written.
 */
#include "link/packet.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

Packet Bytes(std::initializer_list<int> b)
{
    // Nothing here compares the list's length with the packet's, so each list gives all seven
    // bytes, zeros included.
    Packet p;
    std::size_t i = 0;
    for (int v : b)
        p[i++] = static_cast<uint8_t>(v);
    return p;
}

Packet Request(uint8_t op, uint8_t b2 = 0, uint8_t b3 = 0, uint8_t b4 = 0, uint8_t b5 = 0)
{
    Packet p = InitPacket(op, kRequestStart);
    p[2] = b2;
    p[3] = b3;
    p[4] = b4;
    p[5] = b5;
    // Sealing comes last because the checksum covers the bytes set above: 0x5B + 0x02 + 0x7D =
    // 0xDA, so the seventh byte becomes 0x26 and all seven add up to 0 modulo 256.
    SealPacket(p);
    return p;
}

} // namespace

TEST(Packet, InitPacketSetsStartAndOpOnly)
{
    // The seventh byte is still 0, as the checksum is left to SealPacket.
    EXPECT_EQ(InitPacket(3, 0x5B), Bytes({0x5B, 3, 0, 0, 0, 0, 0}));
}

TEST(Packet, NegatedSumTakesBytesUnsigned)
{
    const uint8_t bytes[] = {0xFF, 0x80, 0x01};
    // 255 + 128 + 1 = 384 = 0x180. Taken as signed, the same bytes would be -1, -128 and 1 and
    // give 128.
    EXPECT_EQ(NegatedSum(bytes, 3), -0x180);
    EXPECT_EQ(NegatedSum(bytes, 0), 0);
}

struct RequestCase {
    const char* what;
    Packet built;
    Packet expected;
};

TEST(Packet, RequestsAreSealedAsOnTheWire)
{
    // A read-back is the write with its op one lower and a new checksum: op 1 becomes 0, so 0x78
    // becomes 0x79. Address and data stay in it, which lets a reply be compared with what was
    // written.
    const RequestCase cases[] = {
        {"reset", Request(OP_RESET), Bytes({0x5B, 0x05, 0x00, 0x00, 0x00, 0x00, 0xA0})},
        {"read EEPROM 125", Request(OP_READEEPROM, 125),
         Bytes({0x5B, 0x02, 0x7D, 0x00, 0x00, 0x00, 0x26})},
        {"read RAM 80", Request(OP_READRAM, 80), Bytes({0x5B, 0x04, 0x50, 0x00, 0x00, 0x00, 0x51})},
        {"write FLASH 0x2A00 at 2", Request(OP_WRITEFLASH, 2, 0, 0x00, 0x2A),
         Bytes({0x5B, 0x01, 0x02, 0x00, 0x00, 0x2A, 0x78})},
        {"its read-back", ReadBackOf(Request(OP_WRITEFLASH, 2, 0, 0x00, 0x2A)),
         Bytes({0x5B, 0x00, 0x02, 0x00, 0x00, 0x2A, 0x79})},
        {"write EEPROM 0x55 at 10", Request(OP_WRITEEEPROM, 10, 0, 0x55),
         Bytes({0x5B, 0x03, 0x0A, 0x00, 0x55, 0x00, 0x43})},
        {"its read-back", ReadBackOf(Request(OP_WRITEEEPROM, 10, 0, 0x55)),
         Bytes({0x5B, 0x02, 0x0A, 0x00, 0x55, 0x00, 0x44})},
        {"write EEPROM 4 at 9", Request(OP_WRITEEEPROM, 9, 0, 4),
         Bytes({0x5B, 0x03, 0x09, 0x00, 0x04, 0x00, 0x95})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.what;
}

TEST(Packet, OpNames)
{
    // The order is that of the op numbers, 0 to 5.
    const char* names[] = {"READFLASH",   "WRITEFLASH", "READEEPROM",
                           "WRITEEEPROM", "READRAM",    "RESET"};
    for (int op = 0; op < 6; ++op)
        EXPECT_STREQ(OpName(op), names[op]);
    EXPECT_STREQ(OpName(6), "UNKNOWN");
    EXPECT_STREQ(OpName(-1), "UNKNOWN");
}

TEST(Packet, ReceiverCheck)
{
    struct Case {
        Packet reply;
        ReceiverVerdict verdict;
    };
    // Seals each reply correctly, so a refusal can only come from its op.
    auto sealedReply = [](uint8_t op) {
        Packet p = InitPacket(op, kReplyStart);
        p[2] = 0x10;
        SealPacket(p);
        return p;
    };
    // The accepted reply below with its last byte one too high: the seven bytes add up to 0x201
    // instead of 0x200.
    Packet corrupted = Bytes({0xB5, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0x70});
    const Case cases[] = {
        {Bytes({0xB5, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0x6F}), ReceiverVerdict::Accepted},
        {sealedReply(OP_READFLASH), ReceiverVerdict::Accepted},
        {sealedReply(OP_READRAM), ReceiverVerdict::Accepted},
        {corrupted, ReceiverVerdict::BadChecksum},
        {sealedReply(OP_WRITEFLASH), ReceiverVerdict::BadCommand},
        {sealedReply(OP_WRITEEEPROM), ReceiverVerdict::BadCommand},
        {sealedReply(OP_RESET), ReceiverVerdict::BadCommand},
        {sealedReply(6), ReceiverVerdict::BadCommand},
        {sealedReply(0xFF), ReceiverVerdict::BadCommand},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckReceived(c.reply), c.verdict) << testing::PrintToString(c.reply.bytes);
}

TEST(Packet, ReadMatchRules)
{
    struct Case {
        const char* what;
        Packet request;
        Packet reply;
        bool matches;
    };
    // A reply ending in 0 has a wrong checksum here and still matches when the compared bytes
    // agree; the sum is CheckReceived's business. An EEPROM read compares start byte, op and byte
    // 2, and a FLASH read also byte 3.
    const Case cases[] = {
        {"EEPROM example", Request(OP_READEEPROM, 125),
         Bytes({0xB5, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0x6F}), true},
        {"EEPROM, bytes 3 and 5 free", Request(OP_READEEPROM, 125),
         Bytes({0xB5, 0x02, 0x7D, 0x33, 0x5D, 0x44, 0}), true},
        {"EEPROM, other address", Request(OP_READEEPROM, 125),
         Bytes({0xB5, 0x02, 0x7E, 0x00, 0x5D, 0x00, 0}), false},
        {"EEPROM, other op", Request(OP_READEEPROM, 125),
         Bytes({0xB5, 0x04, 0x7D, 0x00, 0x5D, 0x00, 0}), false},
        {"EEPROM, request start byte", Request(OP_READEEPROM, 125),
         Bytes({0x5B, 0x02, 0x7D, 0x00, 0x5D, 0x00, 0}), false},
        {"RAM, data anywhere", Request(OP_READRAM, 80), Bytes({0xB5, 0x04, 0x50, 1, 2, 3, 0}),
         true},
        {"FLASH, high byte equal", Request(OP_READFLASH, 0x34, 0x12),
         Bytes({0xB5, 0x00, 0x34, 0x12, 9, 9, 0}), true},
        {"FLASH, high byte differs", Request(OP_READFLASH, 0x34, 0x12),
         Bytes({0xB5, 0x00, 0x34, 0x13, 9, 9, 0}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesRead(c.reply, c.request), c.matches) << c.what;
}

TEST(Packet, ReadBackMatchRules)
{
    const Packet eepromBack = ReadBackOf(Request(OP_WRITEEEPROM, 10, 0, 0x55));
    const Packet flashBack = ReadBackOf(Request(OP_WRITEFLASH, 2, 0, 0x00, 0x2A));
    struct Case {
        const char* what;
        const Packet& readBack;
        Packet reply;
        bool matches;
    };
    // Now the data counts too: EEPROM compares its value in byte 4, FLASH its word in bytes 4 and
    // 5 along with address byte 3.
    const Case cases[] = {
        {"EEPROM value back", eepromBack, Bytes({0xB5, 0x02, 0x0A, 0x00, 0x55, 0x00, 0}), true},
        {"EEPROM, bytes 3 and 5 free", eepromBack, Bytes({0xB5, 0x02, 0x0A, 7, 0x55, 7, 0}), true},
        {"EEPROM other value", eepromBack, Bytes({0xB5, 0x02, 0x0A, 0x00, 0x54, 0x00, 0}), false},
        {"FLASH word back", flashBack, Bytes({0xB5, 0x00, 0x02, 0x00, 0x00, 0x2A, 0}), true},
        {"FLASH high data differs", flashBack, Bytes({0xB5, 0x00, 0x02, 0x00, 0x00, 0x2B, 0}),
         false},
        {"FLASH low data differs", flashBack, Bytes({0xB5, 0x00, 0x02, 0x00, 0x01, 0x2A, 0}),
         false},
        {"FLASH address high differs", flashBack, Bytes({0xB5, 0x00, 0x02, 0x01, 0x00, 0x2A, 0}),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesReadBack(c.reply, c.readBack), c.matches) << c.what;
}
