// Stored counts, slider positions, volts and tenths of the two voltage
// thresholds, and the rule that keeps the thresholds apart.
#include "model/modeltable.h"
#include "model/voltage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

// Rounds to one decimal as printf does, so 40.01 and 40.02 both become "40.0".
std::string Shown(double volts)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", volts);
    return text;
}

// One point of a slider in its three forms. The stored count is the position plus the count at the
// row's minimum: for code 0 the under voltage starts at 156, so position 10 is stored as 166.
struct ThresholdCase {
    uint8_t code;
    Threshold threshold;
    uint16_t stored;
    uint16_t position;
    // The step is not a round number, so the volts are held between two bounds instead of being
    // compared for equality.
    double voltsAbove; // the volts lie strictly between these two
    double voltsBelow;
    const char* shown;
};

// googletest calls this overload to describe a failing case. The braces around c.code make an int
// of it, as a uint8_t would print as a character.
void PrintTo(const ThresholdCase& c, std::ostream* out)
{
    *out << "code " << int{c.code} << (c.threshold == Threshold::Under ? " under " : " over ")
         << c.stored;
}

class ThresholdCases : public testing::TestWithParam<ThresholdCase> {};

} // namespace

// Takes each case in both directions, from stored count to position and back, then from position
// to volts and to the text with one decimal.
TEST_P(ThresholdCases, StoredPositionAndVoltsAgree)
{
    const ThresholdCase& c = GetParam();
    const ModelInfo& row = LookupModel(c.code);
    EXPECT_EQ(ThresholdPosition(c.threshold, c.stored, row), c.position);
    EXPECT_EQ(ThresholdStored(c.threshold, c.position, row), c.stored);
    const double volts = ThresholdVolts(c.threshold, c.position, row);
    EXPECT_GT(volts, c.voltsAbove);
    EXPECT_LT(volts, c.voltsBelow);
    EXPECT_EQ(Shown(volts), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    AllClasses, ThresholdCases,
    testing::Values(
        // 40/60: both ends of the under voltage, both ends of the over voltage.
        ThresholdCase{0, Threshold::Under, 156, 0, 15.99, 16.01, "16.0"},
        ThresholdCase{0, Threshold::Under, 390, 234, 40.01, 40.02, "40.0"},
        ThresholdCase{0, Threshold::Over, 292, 0, 29.99, 30.01, "30.0"},
        ThresholdCase{0, Threshold::Over, 584, 292, 59.96, 59.98, "60.0"},
        ThresholdCase{0, Threshold::Under, 166, 10, 17.02, 17.03, "17.0"},
        ThresholdCase{0, Threshold::Over, 487, 195, 50.01, 50.02, "50.0"},
        // 40/90 ("ZL-103"): the over voltage runs to 90 V.
        ThresholdCase{3, Threshold::Over, 877, 585, 90.04, 90.05, "90.0"},
        ThresholdCase{3, Threshold::Under, 390, 234, 40.01, 40.02, "40.0"},
        // 60/90 ("ZL-107"): the under voltage runs to 60 V.
        ThresholdCase{7, Threshold::Under, 585, 429, 60.03, 60.04, "60.0"},
        ThresholdCase{7, Threshold::Over, 877, 585, 90.04, 90.05, "90.0"},
        // 16/30 ("ZL-108").
        ThresholdCase{8, Threshold::Under, 83, 0, 8.49, 8.51, "8.5"},
        ThresholdCase{8, Threshold::Under, 156, 73, 15.99, 16.0, "16.0"},
        ThresholdCase{8, Threshold::Over, 146, 0, 14.99, 15.01, "15.0"},
        ThresholdCase{8, Threshold::Over, 292, 146, 29.98, 30.0, "30.0"},
        // Codes the tool does not know take the 40/60 limits.
        ThresholdCase{200, Threshold::Under, 156, 0, 15.99, 16.01, "16.0"},
        ThresholdCase{255, Threshold::Over, 584, 292, 59.96, 59.98, "60.0"}));

TEST(Voltage, PositionZeroShowsTheMinimumItselfNotTheStoredCountTimesTheFactor)
{
    const ModelInfo& row = LookupModel(0);
    // Exact equality of doubles works here because position 0 has to give the minimum itself, with
    // no step added that could bring in rounding.
    EXPECT_EQ(ThresholdVolts(Threshold::Under, 0, row), 16.0);
    EXPECT_EQ(ThresholdVolts(Threshold::Over, 0, row), 30.0);
    EXPECT_GT(156 * kVoltsPerCount, 16.01);
    EXPECT_EQ(ThresholdVolts(Threshold::Under, 0, LookupModel(8)), 8.5);
}

// Position to stored count and back must lose nothing, or a slider would move by itself after its
// value was written and read again.
TEST(Voltage, EveryPositionOfEverySliderSurvivesTheTripToTheCellsAndBack)
{
    for (const ModelInfo& row : ModelTable())
        for (Threshold t : {Threshold::Under, Threshold::Over})
            for (int p = 0; p <= Span(t, row); ++p) {
                const auto position = static_cast<uint16_t>(p);
                const uint16_t stored = ThresholdStored(t, position, row);
                // 877 is the highest count, reached at position 585 of the over voltage on the 90
                // V rows: 292 + 585. It needs more than one byte.
                ASSERT_LE(stored, 877);
                ASSERT_EQ(ThresholdPosition(t, stored, row), position) << row.Name();
            }
}

// A count below the minimum has to be held at 0. Plain unsigned arithmetic would turn 155 - 156
// into 65535, far past the end of the slider.
TEST(Voltage, StoredCountBelowTheMinimumIsPositionZero)
{
    const ModelInfo& row = LookupModel(0);
    for (uint16_t stored : {0, 1, 100, 155})
        EXPECT_EQ(ThresholdPosition(Threshold::Under, stored, row), 0) << stored;
    for (uint16_t stored : {0, 146, 291})
        EXPECT_EQ(ThresholdPosition(Threshold::Over, stored, row), 0) << stored;
    EXPECT_EQ(ThresholdPosition(Threshold::Under, 82, LookupModel(8)), 0);
    // The minimum differs by row: for code 8 the under voltage starts at 83, so 82 and 83 both
    // give position 0 and 84 is the first to give 1.
    EXPECT_EQ(ThresholdPosition(Threshold::Under, 83, LookupModel(8)), 0);
    EXPECT_EQ(ThresholdPosition(Threshold::Under, 84, LookupModel(8)), 1);
}

// The upper end is not clamped, unlike the lower one. 391 - 156 gives 235, one past the span of
// 234, so a caller can tell a stored value out of range from one at the end and must compare with
// Span before using it as a slider position.
TEST(Voltage, StoredCountAboveTheRangeGivesAPositionAboveTheSpan)
{
    const ModelInfo& row = LookupModel(0);
    EXPECT_EQ(ThresholdPosition(Threshold::Under, 391, row), 235);
    EXPECT_EQ(ThresholdPosition(Threshold::Under, 0xFFFF, row), 0xFFFF - 156);
    EXPECT_EQ(ThresholdPosition(Threshold::Over, 1000, row), 708);
}

// Cutting off would not do: 29.96 V has to become 300 tenths, where truncation gives 299.
TEST(Voltage, TenthsRoundToTheNearestTenth)
{
    struct Case {
        double volts;
        int tenths;
    };
    for (const Case& c : {Case{16.0, 160}, Case{29.96, 300}, Case{29.94, 299}, Case{30.06, 301},
                          Case{90.044, 900}, Case{8.5, 85}, Case{0.0, 0}, Case{0.04, 0}})
        EXPECT_EQ(Tenths(c.volts), c.tenths) << c.volts;
}

TEST(Voltage, ThresholdsAreComparedInShownTenths)
{
    const ModelInfo& row = LookupModel(0);
    // Under voltage at 136 is just below 29.96 V and over voltage at 0 is
    // 30.0 V: both show 30.0, which is allowed.
    EXPECT_LT(ThresholdVolts(Threshold::Under, 136, row), 29.96);
    EXPECT_EQ(Tenths(ThresholdVolts(Threshold::Under, 136, row)), 300);
    EXPECT_TRUE(ThresholdsConsistent(136, 0, row));
    // At 137 it is just above 30.06 V, 301 tenths: too high.
    EXPECT_GT(ThresholdVolts(Threshold::Under, 137, row), 30.06);
    EXPECT_EQ(Tenths(ThresholdVolts(Threshold::Under, 137, row)), 301);
    EXPECT_FALSE(ThresholdsConsistent(137, 0, row));
    // One step up on the over voltage is enough: it then shows 30.1 as well, and equal tenths
    // agree.
    EXPECT_TRUE(ThresholdsConsistent(137, 1, row));
    EXPECT_TRUE(ThresholdsConsistent(0, 0, row));
    EXPECT_FALSE(ThresholdsConsistent(234, 96, row)); // 40.0 against 39.9
    EXPECT_TRUE(ThresholdsConsistent(234, 97, row));  // 40.0 against 40.0
}

// The stored count as the two bytes that go into the cells: 166 is 0xA6 in the low byte and 0 in
// the high one.
TEST(Voltage, PositionTenOfA40_60UnderVoltageIsStoredAs166)
{
    const uint16_t stored = ThresholdStored(Threshold::Under, 10, LookupModel(0));
    EXPECT_EQ(stored, 166);
    EXPECT_EQ(stored & 0xFF, 0xA6);
    EXPECT_EQ(stored >> 8, 0);
}

// The threshold that was moved is the one corrected; the other stays where it is. A position that
// already agrees comes back unchanged, as with 50 against 0.
TEST(Voltage, AMovedThresholdGivesWayToTheNearestPositionThatAgrees)
{
    const ModelInfo& row = LookupModel(0);
    struct Case {
        Threshold moved;
        uint16_t position;
        uint16_t other;
        // The upper end for a moved over voltage. The under voltage cases pass 0 and still expect
        // 144 or 136, so it must not limit that direction.
        int highest;
        uint16_t nearest;
    };
    constexpr Threshold U = Threshold::Under;
    // The last position allowed wins over agreement: with an end of 40 the over voltage stops at
    // about 34.1 V, still below the 35.9 V it was to reach.
    constexpr Threshold O = Threshold::Over;
    // 35.9 V against an over voltage of 30.8 V comes down to 30.8 V (144);
    // an over voltage of 30.8 V against an under voltage of 35.9 V goes up
    // to 35.9 V (57), or stops at the end it is given.
    for (const Case& c :
         {Case{U, 194, 8, 0, 144}, Case{U, 144, 8, 0, 144}, Case{U, 137, 0, 0, 136},
          Case{U, 50, 0, 0, 50}, Case{O, 8, 194, 292, 57}, Case{O, 57, 194, 292, 57},
          Case{O, 8, 194, 40, 40}, Case{O, 96, 234, 292, 97}})
        EXPECT_EQ(NearestConsistentPosition(c.moved, c.position, c.other, c.highest, row),
                  c.nearest)
            << c.position << " against " << c.other;
}

TEST(Voltage, AllowedTenthsRunFromTheFirstToTheLastPositionThatAgrees)
{
    const ModelInfo& row = LookupModel(0);
    // The position given belongs to the other threshold. With the over voltage at 8, which shows
    // 30.8, the under voltage may run from its minimum of 16.0 up to 30.8. The parentheses keep
    // the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(AllowedTenths(Threshold::Under, 8, row), (TenthsRange{160, 308}));
    EXPECT_EQ(AllowedTenths(Threshold::Over, 194, row), (TenthsRange{359, 600}));
    // With the over voltage at its top the other threshold no longer limits anything, and the
    // slider's own end of 40.0 applies.
    EXPECT_EQ(AllowedTenths(Threshold::Under, 292, row), (TenthsRange{160, 400}));
    EXPECT_EQ(RangeText(AllowedTenths(Threshold::Over, 0, row)), "30.0-60.0");
    // On every row each position of one threshold leaves the other some
    // room.
    for (const ModelInfo& model : ModelTable())
        for (Threshold t : {Threshold::Under, Threshold::Over}) {
            // The loop runs over the positions of the threshold that stays put, so its span is the
            // one needed, not that of t.
            const Threshold other = t == Threshold::Under ? Threshold::Over : Threshold::Under;
            for (int p = 0; p <= Span(other, model); ++p) {
                const TenthsRange range = AllowedTenths(t, static_cast<uint16_t>(p), model);
                EXPECT_LE(range.lowest, range.highest) << model.Name() << " " << p;
            }
        }
}
