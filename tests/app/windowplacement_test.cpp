// Where the main window goes when the stored position would hide it.
#include "app/windowplacement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QRect kLeftScreen(0, 0, 1920, 1080);
const QRect kRightScreen(1920, 0, 1280, 1024);
constexpr int kBand = 40;

struct PlacementCase {
    const char* name;
    QRect frame;
    QList<QRect> screens;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, KeepsTheCaptionWithinReach)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(VisibleFramePosition(c.frame, kBand, c.screens), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Window, PlacementTest,
    testing::Values(
        PlacementCase{"OnScreen", QRect(100, 200, 480, 400), {kLeftScreen}, QPoint(100, 200)},
        // Hanging over the edge, but the caption can still be grabbed.
        PlacementCase{"PartlyOff", QRect(1800, 900, 480, 400), {kLeftScreen}, QPoint(1800, 900)},
        PlacementCase{"OnTheSecondScreen",
                      QRect(2000, 100, 480, 400),
                      {kLeftScreen, kRightScreen},
                      QPoint(2000, 100)},
        PlacementCase{"FarRight", QRect(99999, 300, 480, 400), {kLeftScreen}, QPoint(1440, 300)},
        PlacementCase{"FarUpLeft", QRect(-99999, -99999, 480, 400), {kLeftScreen}, QPoint(0, 0)},
        PlacementCase{"FarDown", QRect(50, 99999, 480, 400), {kLeftScreen}, QPoint(50, 680)},
        // The caption above the top of the screen cannot be grabbed, even
        // though the rest of the window shows.
        PlacementCase{
            "CaptionAboveTheScreen", QRect(100, -10, 480, 400), {kLeftScreen}, QPoint(100, 0)},
        // Only a sliver of the caption left on the screen.
        PlacementCase{"SliverOnTheLeft", QRect(-470, 100, 480, 400), {kLeftScreen}, QPoint(0, 100)},
        // Off beyond the right screen: it goes onto the nearer one.
        PlacementCase{"BeyondTheRightScreen",
                      QRect(5000, 100, 480, 400),
                      {kLeftScreen, kRightScreen},
                      QPoint(2720, 100)},
        // Larger than the screen: its top-left corner goes onto it.
        PlacementCase{
            "LargerThanTheScreen", QRect(3000, 3000, 2500, 1500), {kLeftScreen}, QPoint(0, 0)},
        PlacementCase{"NoScreen", QRect(99999, 99999, 480, 400), {}, QPoint(99999, 99999)}),
    [](const testing::TestParamInfo<PlacementCase>& p) { return std::string(p.param.name); });

} // namespace
