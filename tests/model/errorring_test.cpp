// The error history ring's export order and the export file's one line.
#include "model/errorring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The ring is 32 EEPROM-style cell numbers, 93 to 124, and these tests pin three steps on it:
// which positions count, the order in which cells are taken, and the text made from their values.
// ErrorRingOrder yields addresses while FormatErrorLog takes values, both in the same ErrorRing
// type, so a caller has to keep the two apart.
TEST(ErrorRing, PositionsNameRingCellsOnly)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int p = 0; p <= 255; ++p)
        EXPECT_EQ(IsErrorRingPosition(static_cast<uint8_t>(p)), p >= 93 && p <= 124) << p;
}

TEST(ErrorRing, OrderGoesDownwardFromThePositionAroundTheRing)
{
    struct Case {
        uint8_t position;
        std::vector<uint8_t> head; // the first addresses
        std::vector<uint8_t> tail; // the last addresses
    };
    for (const Case& c :
         {Case{124, {124, 123, 122}, {95, 94, 93}}, Case{93, {93, 124, 123}, {96, 95, 94}},
          Case{100, {100, 99, 98}, {103, 102, 101}}, Case{94, {94, 93, 124}, {97, 96, 95}}}) {
        SCOPED_TRACE(static_cast<int>(c.position));
        // From 100 the order runs 100 down to 93, jumps to 124 and ends at 101, one above the
        // start.
        const ErrorRing order = ErrorRingOrder(c.position);
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), order.begin()));
        EXPECT_TRUE(std::equal(c.tail.begin(), c.tail.end(), order.end() - 3));
        // Sorting a copy shows that each cell from 93 to 124 occurs exactly once.
        ErrorRing sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], 93 + i);
    }
}

TEST(ErrorRing, AllZeroRingIsThirtyTwoZerosWithNothingAfterTheLast)
{
    const std::string text = FormatErrorLog(ErrorRing{});
    EXPECT_EQ(text, "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
                    "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00");
    EXPECT_EQ(text.size(), 95u);
}

TEST(ErrorRing, ValuesAreTwoUpperCaseHexDigits)
{
    ErrorRing values{};
    values[0] = 0x0A;
    values[1] = 0xFF;
    values[2] = 0x5d;
    values[31] = 0x01;
    EXPECT_EQ(FormatErrorLog(values), "0A,FF,5D,00,00,00,00,00,00,00,00,00,00,00,00,00,"
                                      "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,01");
}
