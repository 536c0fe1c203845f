/*
 * Checks that two switches and one byte convert both ways, with the first switch in bit 0 and the
 * second in bit 1.
 */
#include "model/switchbyte.h"

#include <gtest/gtest.h>

TEST(SwitchByte, IsComposedFromTheTwoSwitchesAlone)
{
    struct Case {
        Switches switches;
        uint8_t byte;
    };
    for (const Case& c : {Case{{false, false}, 0}, Case{{false, true}, 2}, Case{{true, true}, 3},
                          Case{{true, false}, 1}}) {
        EXPECT_EQ(ComposeSwitchByte(c.switches), c.byte);
        EXPECT_EQ(DecodeSwitchByte(c.byte), c.switches);
    }
}

TEST(SwitchByte, DecodingLooksOnlyAtBitsZeroAndOne)
{
    // 0x07 has bit 2 set as well, which must not change the result; 0xFC has only ignored bits.
    EXPECT_EQ(DecodeSwitchByte(0x07), (Switches{true, true}));
    EXPECT_EQ(DecodeSwitchByte(0xFC), (Switches{false, false}));
    EXPECT_EQ(DecodeSwitchByte(0xFE), (Switches{false, true}));
    // Writing back what was read drops the bits the tool does not own.
    EXPECT_EQ(ComposeSwitchByte(DecodeSwitchByte(0x07)), 0x03);
}
