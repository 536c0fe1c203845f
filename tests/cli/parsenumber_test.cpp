/*
 * Runs two tables of typed numbers through ParseNumber and ParseTenths. The first function tells
 * malformed text from a number outside the given limits, while the second answers with tenths or
 * with nothing. Both tables put accepted texts beside near misses, so they serve as the definition
 * of what a user may type.
 */
#include "cli/parsenumber.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A text, the inclusive limits it is read with, and the expected outcome.
struct NumberCase {
    const char* text;
    unsigned long minimum;
    unsigned long maximum;
    NumberStatus status;
    // Compared only when the status is Ok; in the other rows the 0 is a filler.
    unsigned long value;
};

std::ostream& operator<<(std::ostream& os, const NumberCase& c)
{
    return os << '"' << c.text << "\" in " << c.minimum << '-' << c.maximum;
}

class ParseNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTest, ReadsDecimalAndHexWithinTheRange)
{
    const NumberCase& c = GetParam();
    const ParsedNumber n = ParseNumber(c.text, c.minimum, c.maximum);
    EXPECT_EQ(n.status, c.status);
    if (c.status == NumberStatus::Ok) {
        EXPECT_EQ(n.value, c.value);
    }
}

// Short names that keep the rows of the table below readable.
constexpr auto Ok = NumberStatus::Ok;
constexpr auto NaN = NumberStatus::NotANumber;
constexpr auto Out = NumberStatus::OutOfRange;

// A leading zero does not mean octal: "010" is 10. Numbers too long for the type, such as the one
// with 18 hexadecimal digits, must come out as out of range and not wrap round to a small value.
// Signs, blanks and trailing characters make a text no number at all, so "-1" is malformed and not
// merely too small.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberTest,
    testing::Values(NumberCase{"0", 0, 255, Ok, 0}, NumberCase{"255", 0, 255, Ok, 255},
                    NumberCase{"256", 0, 255, Out, 0}, NumberCase{"0xff", 0, 255, Ok, 255},
                    NumberCase{"0XFF", 0, 255, Ok, 255}, NumberCase{"0x100", 0, 255, Out, 0},
                    NumberCase{"010", 0, 255, Ok, 10}, NumberCase{"0xFFFF", 0, 65535, Ok, 65535},
                    NumberCase{"65536", 0, 65535, Out, 0}, NumberCase{"49", 50, 100, Out, 0},
                    NumberCase{"99999999999999999999999", 0, 255, Out, 0},
                    NumberCase{"0xFFFFFFFFFFFFFFFFFF", 0, 255, Out, 0},
                    NumberCase{"", 0, 255, NaN, 0}, NumberCase{"0x", 0, 255, NaN, 0},
                    NumberCase{"-1", 0, 255, NaN, 0}, NumberCase{"+1", 0, 255, NaN, 0},
                    NumberCase{" 1", 0, 255, NaN, 0}, NumberCase{"1 ", 0, 255, NaN, 0},
                    NumberCase{"12a", 0, 255, NaN, 0}, NumberCase{"0x1g", 0, 255, NaN, 0},
                    NumberCase{"1.0", 0, 255, NaN, 0}));

// An empty result means that the text is refused.
struct TenthsCase {
    const char* text;
    std::optional<int> tenths;
};

std::ostream& operator<<(std::ostream& os, const TenthsCase& c)
{
    return os << '"' << c.text << '"';
}

class ParseTenthsTest : public testing::TestWithParam<TenthsCase> {};

TEST_P(ParseTenthsTest, ReadsVoltsWithAtMostOneDecimal)
{
    EXPECT_EQ(ParseTenths(GetParam().text), GetParam().tenths);
}

// "17" and "17.0" both give 170. A point needs a digit on either side, and a second decimal is
// refused, not rounded, as in "17.05". A decimal comma, an exponent and hexadecimal are refused
// too, and so is "12345", although it consists of digits.
INSTANTIATE_TEST_SUITE_P(Table, ParseTenthsTest,
                         testing::Values(TenthsCase{"17", 170}, TenthsCase{"17.0", 170},
                                         TenthsCase{"8.5", 85}, TenthsCase{"0.1", 1},
                                         TenthsCase{"090.0", 900}, TenthsCase{"17.05", {}},
                                         TenthsCase{"17.", {}}, TenthsCase{".5", {}},
                                         TenthsCase{"", {}}, TenthsCase{"-1.0", {}},
                                         TenthsCase{"1e1", {}}, TenthsCase{"0x11", {}},
                                         TenthsCase{"17,0", {}}, TenthsCase{"12345", {}}));

} // namespace
