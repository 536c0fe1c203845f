/*
 * Checks the table of sensor types against the names and codes expected of it, the lookup from a
 * code to its name, and the bit of the option byte that lets the optional inputs change.
 */
#include "model/eepromcells.h"
#include "model/sensortype.h"

#include <gtest/gtest.h>

TEST(SensorType, KnownCodesHaveTheirNamesInPageOrder)
{
    const auto& types = SensorTypes();
    ASSERT_EQ(types.size(), 4u);
    const uint8_t codes[] = {255, 0, 1, 2};
    const char* const names[] = {"0 - 5k#", "5k# - 0", "0 - 5V", "EZ Inductive"};
    const char* const cliNames[] = {"0-5k", "5k-0", "0-5V", "ez-inductive"};
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].code, codes[i]);
        EXPECT_STREQ(types[i].name, names[i]);
        EXPECT_STREQ(types[i].cliName, cliNames[i]);
        EXPECT_STREQ(SensorTypeName(codes[i]), names[i]);
    }
}

TEST(SensorType, NoneChosenAndEveryOtherCodeNameNoType)
{
    EXPECT_EQ(kSensorNone, 204);
    int named = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int code = 0; code <= 255; ++code)
        if (SensorTypeName(static_cast<uint8_t>(code)) != nullptr)
            ++named;
    EXPECT_EQ(named, 4);
    EXPECT_EQ(SensorTypeName(kSensorNone), nullptr);
    EXPECT_EQ(SensorCodes().back().code, kSensorNone);
    EXPECT_STREQ(SensorCodes().back().cliName, "none");
    EXPECT_EQ(SensorTypeName(3), nullptr);
    EXPECT_EQ(SensorTypeName(7), nullptr);
}

TEST(OptionByte, OnlyBitZeroLetsTheOptionalInputsChange)
{
    EXPECT_TRUE(eeprom::OptionalInputsMayChange(0x01));
    EXPECT_TRUE(eeprom::OptionalInputsMayChange(0xFF));
    EXPECT_FALSE(eeprom::OptionalInputsMayChange(0x00));
    // 0xFE has each bit set except bit 0, so a test for "not zero" would fail here.
    EXPECT_FALSE(eeprom::OptionalInputsMayChange(0xFE));
}
