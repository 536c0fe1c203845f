// How the Program Settings dialog reads its five fields: the number rule,
// the order of the checks, and the message each refusal gets.
#include "presenters/programsettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using F = ProgramField;

// Runs typed texts through ReadProgramFields, which takes one string per ProgramField and gives
// back either the values or a refusal naming a field and a message. The table cases change one
// field of an otherwise acceptable set, so the result hangs on that field alone. The tests after
// them spoil several fields at once to pin down the checking order, and send values through
// ProgramFieldTexts and back.
struct FieldCase {
    const char* what;
    F field;
    std::string text;
    // Empty: accepted with the value.
    std::string message;
    int value = 0;
};

// The default texts must themselves be accepted, or a table case could be refused for a field it
// never touched.
std::array<std::string, kProgramFieldCount> Defaults()
{
    return ProgramFieldTexts(ProgramSettings{});
}

class ProgramFieldTest : public testing::TestWithParam<FieldCase> {};

// Text that is no number gets this message in the level and retries fields; the three delays use
// the other one.
const std::string kInteger = "Please enter an integer.";
// A negative delay gets this too, while a level of -1 gets the range message. Zero is accepted as
// a delay despite the word positive.
const std::string kPositive = "Please enter a positive integer.";

// The largest unsigned 32-bit number, 4294967295, still reads as a number and gets the range
// message; one more is treated as no number at all. Retries stop at the signed limit, so
// 2147483648 is already refused as no integer.
const FieldCase kFieldCases[] = {
    {"RetriesOutOfRange", F::NumRetries, "100", "Please enter an integer between 0 and 99."},
    {"RetriesTop", F::NumRetries, "99", "", 99},
    {"LevelOutOfRange", F::LogLevel, "6", "Please enter an integer between 0 and 5."},
    {"LevelNegative", F::LogLevel, "-1", "Please enter an integer between 0 and 5."},
    {"LevelNotANumber", F::LogLevel, "abc", kInteger},
    {"LevelEmpty", F::LogLevel, "", kInteger},
    {"NegativeDelay", F::RetryDelay, "-5", kPositive},
    {"DelayZero", F::WriteDelay, "0", "", 0},
    {"DelayDoubleZero", F::WriteDelay, "00", "", 0},
    {"BlanksAround", F::ResetDelay, " 7 ", "", 7},
    {"TabsAround", F::ResetDelay, "\t7\t", "", 7},
    {"PlusZeroIsNotZero", F::NumRetries, "+0", kInteger},
    {"PlusFive", F::NumRetries, "+5", "", 5},
    {"DigitsThenText", F::WriteDelay, "12ms", kPositive},
    {"InnerBlank", F::WriteDelay, "1 2", kPositive},
    {"DelayOverTheBound", F::WriteDelay, "60001", "Please enter an integer between 0 and 60000."},
    {"DelayAtTheBound", F::RetryDelay, "60000", "", 60000},
    {"DelayOfBillions", F::ResetDelay, "4294967295",
     "Please enter an integer between 0 and 60000."},
    {"DelayBeyondThirtyTwoBits", F::ResetDelay, "4294967296", kPositive},
    {"RetriesBeyondInt", F::NumRetries, "2147483648", kInteger},
    // Only the first 31 characters count: forty digits overflow, a digit
    // followed by blanks and then text is just the digit.
    {"FortyDigits", F::NumRetries, std::string(40, '1'), kInteger},
    {"TextAfterThe31st", F::NumRetries, "5" + std::string(30, ' ') + "junk", "", 5},
    {"DigitAfterThe31st", F::WriteDelay, std::string(31, ' ') + "5", kPositive},
};

} // namespace

TEST_P(ProgramFieldTest, IsReadByTheFieldRules)
{
    const FieldCase& c = GetParam();
    auto texts = Defaults();
    texts[static_cast<std::size_t>(c.field)] = c.text;
    const ProgramFieldsReading reading = ReadProgramFields(texts);
    if (c.message.empty()) {
        // This must end the test on failure, because the values are dereferenced below and reading
        // an empty optional is undefined.
        ASSERT_TRUE(reading.values.has_value());
        EXPECT_FALSE(reading.refusal.has_value());
        // Starting from the defaults, as the texts do, makes the comparison also prove that the
        // other four fields came through unchanged.
        ProgramSettings expected;
        switch (c.field) {
        case F::LogLevel: expected.logLevel = c.value; break;
        case F::WriteDelay: expected.writeDelay = c.value; break;
        case F::NumRetries: expected.numRetries = c.value; break;
        case F::RetryDelay: expected.retryDelay = c.value; break;
        case F::ResetDelay: expected.resetDelay = c.value; break;
        }
        EXPECT_EQ(*reading.values, expected);
    } else {
        EXPECT_FALSE(reading.values.has_value());
        ASSERT_TRUE(reading.refusal.has_value());
        EXPECT_EQ(reading.refusal->field, c.field);
        EXPECT_EQ(reading.refusal->message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ProgramFieldTest, testing::ValuesIn(kFieldCases),
                         [](const testing::TestParamInfo<FieldCase>& p) {
                             return std::string(p.param.what);
                         });

TEST(ProgramFieldsTest, TheFirstFailingFieldInTheCheckingOrderIsNamed)
{
    // Retries, retry delay, write delay, level, reset delay.
    const F order[] = {F::NumRetries, F::RetryDelay, F::WriteDelay, F::LogLevel, F::ResetDelay};
    for (std::size_t first = 0; first < std::size(order); ++first) {
        auto texts = Defaults();
        // Fields before first stay valid and all from it on are bad. With first at 2, write delay,
        // level and reset delay all fail, and write delay must be the one named.
        for (std::size_t i = first; i < std::size(order); ++i)
            texts[static_cast<std::size_t>(order[i])] = "x";
        const ProgramFieldsReading reading = ReadProgramFields(texts);
        ASSERT_TRUE(reading.refusal.has_value());
        EXPECT_EQ(reading.refusal->field, order[first]) << first;
    }
}

TEST(ProgramFieldsTest, TheOpeningTextsReadBackAsTheValues)
{
    // The values include the limits of the ranges: 99 and 60000 are the highest accepted, 0 the
    // lowest.
    const ProgramSettings values{5, 0, 99, 60000, 40};
    const auto texts = ProgramFieldTexts(values);
    // One text is checked directly, since two fields swapped alike in writing and reading would
    // still pass the round trip.
    EXPECT_EQ(texts[static_cast<std::size_t>(F::RetryDelay)], "60000");
    const ProgramFieldsReading reading = ReadProgramFields(texts);
    ASSERT_TRUE(reading.values.has_value());
    EXPECT_EQ(*reading.values, values);
}
