/*
 * Checks the way from volts, given in whole tenths, to a slider position of the under or over
 * voltage threshold, and the texts that show tenths and ranges. A table pins single values at and
 * just past the ends of the ranges. A search through all rows of the model table then compares
 * PositionForTenths with the best position found by trying each one.
 */
#include "model/modeltable.h"
#include "model/voltage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

struct PositionCase {
    uint8_t model;
    Threshold threshold;
    int tenths;
    // Empty when the tenths lie outside the model's range; they are refused, not moved to the
    // nearest end.
    std::optional<uint16_t> position;
};

std::ostream& operator<<(std::ostream& os, const PositionCase& c)
{
    // The cast matters: a uint8_t would be streamed as a character, not as a number.
    return os << "model " << int(c.model)
              << (c.threshold == Threshold::Under ? " under " : " over ") << c.tenths;
}

class PositionForTenthsTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionForTenthsTest, FindsThePositionShowingTheVolts)
{
    const PositionCase& c = GetParam();
    EXPECT_EQ(PositionForTenths(c.threshold, c.tenths, LookupModel(c.model)), c.position);
}

constexpr Threshold U = Threshold::Under;
constexpr Threshold O = Threshold::Over;

// A position is not a tenth. For model 0 the under voltage starts at 16.0 V, and 40.0 V, 240
// tenths higher, is position 234, as a step is a little wider than a tenth. Model 200 gives the
// same position as model 0.
INSTANTIATE_TEST_SUITE_P(Table, PositionForTenthsTest,
                         testing::Values(PositionCase{0, U, 160, 0}, PositionCase{0, U, 170, 10},
                                         PositionCase{0, U, 400, 234},
                                         PositionCase{0, U, 159, std::nullopt},
                                         PositionCase{0, U, 401, std::nullopt},
                                         PositionCase{0, O, 300, 0}, PositionCase{0, O, 600, 292},
                                         PositionCase{3, O, 900, 585}, PositionCase{7, U, 600, 429},
                                         PositionCase{8, U, 85, 0}, PositionCase{8, U, 160, 73},
                                         PositionCase{8, O, 150, 0}, PositionCase{8, O, 300, 146},
                                         PositionCase{8, O, 301, std::nullopt},
                                         PositionCase{200, U, 400, 234}));

// Over every tenth of every model's range: the position that shows it when
// there is one, otherwise none lies nearer.
TEST(PositionForTenths, ExactWhereATenthIsShownNearestWhereNot)
{
    int unshown = 0;
    for (const ModelInfo& model : ModelTable()) {
        for (Threshold t : {U, O}) {
            for (int tenths = LowestTenths(t, model); tenths <= HighestTenths(t, model); ++tenths) {
                const std::optional<uint16_t> p = PositionForTenths(t, tenths, model);
                ASSERT_TRUE(p.has_value()) << model.Name() << " " << tenths;
                bool shown = false;
                double best = 1e9;
                // Tries the whole slider without using the function under test, noting whether
                // some position shows these tenths and how near the closest one comes.
                for (int q = 0; q <= Span(t, model); ++q) {
                    const auto position = static_cast<uint16_t>(q);
                    shown = shown || ShownTenths(t, position, model) == tenths;
                    best = std::min(best,
                                    std::fabs(ThresholdVolts(t, position, model) - tenths / 10.0));
                }
                if (shown) {
                    // Compares what is shown and not the position itself, so the check does not
                    // depend on which position was picked to show the tenths.
                    EXPECT_EQ(ShownTenths(t, *p, model), tenths) << model.Name();
                } else {
                    ++unshown;
                    // Compares distances, not positions, so either neighbour would pass if both
                    // lay equally near.
                    EXPECT_DOUBLE_EQ(std::fabs(ThresholdVolts(t, *p, model) - tenths / 10.0), best)
                        << model.Name() << " " << tenths;
                }
            }
        }
    }
    // Steps a little wider than a tenth leave some tenths unshown; the
    // nearest-step rule is exercised, not just the exact one.
    EXPECT_GT(unshown, 0);
}

TEST(TenthsText, ShowsOneDecimal)
{
    EXPECT_EQ(TenthsText(170), "17.0");
    EXPECT_EQ(TenthsText(85), "8.5");
    // Below one volt the leading zero has to stay.
    EXPECT_EQ(TenthsText(5), "0.5");
    EXPECT_EQ(TenthsText(900), "90.0");
}

TEST(RangeText, ShowsBothEndsOfTheRow)
{
    EXPECT_EQ(RangeText(U, LookupModel(0)), "16.0-40.0");
    EXPECT_EQ(RangeText(O, LookupModel(3)), "30.0-90.0");
    EXPECT_EQ(RangeText(U, LookupModel(8)), "8.5-16.0");
    EXPECT_EQ(RangeText(O, LookupModel(8)), "15.0-30.0");
}

} // namespace
