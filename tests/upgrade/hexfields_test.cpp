/*
 * Pins how the hex conversions treat bad digits and how the checksum of a line is worked out.
 */
#include "upgrade/hexfields.h"

#include <gtest/gtest.h>

TEST(HexFields, ConversionsStopAtTheFirstNonHexCharacter)
{
    // A lone valid digit counts as the low one, so 1G gives 1 and not 0x10.
    EXPECT_EQ(HexByte("1G"), 1);
    EXPECT_EQ(HexByte("G1"), 0);
    EXPECT_EQ(HexByte("fF"), 255);
    EXPECT_EQ(HexByte("a"), 10); // the NUL ends it
    EXPECT_EQ(HexByte("123"), 0x12);
    EXPECT_EQ(HexWord("BEEF"), 0xBEEF);
    EXPECT_EQ(HexWord("12x4"), 0x12);
    EXPECT_EQ(HexWord("-123"), 0);
    EXPECT_EQ(HexWord(" 123"), 0);
}

TEST(HexFields, ChecksumIsTheNegatedSumOfAllPairsButTheLast)
{
    // The pairs 00 00 00 01 add up to 1, and its negative in one byte is 0xFF.
    EXPECT_EQ(HexLineChecksum("00000001FF"), 0xFF);
    EXPECT_EQ(HexLineChecksum("0300300002337A1E"), 0x1E);
    EXPECT_EQ(HexLineChecksum("10010000214601360121470136007EFE09D2190140"), 0x40);
    // An odd character count drops the last character before the pairs.
    EXPECT_EQ(HexLineChecksum("0100000001FFx"), 0xFE);
    EXPECT_EQ(HexLineChecksum(""), 0);
}
