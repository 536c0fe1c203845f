// CTrackBar turns what the user does with a Qt slider into the four
// notifications the page's rules are written against.
#include "tests/support/sliderinput.h"
#include "tests/support/waituntil.h"
#include "widgets/trackbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

using Kind = CTrackBar::Notification;

namespace {

// One notification as the test heard it. The value is kept beside the position because the slider
// may have moved on by the time the test compares.
struct Heard {
    Kind kind;
    int position;
    int value; // the slider's value when the notification arrived
    bool operator==(const Heard& o) const
    {
        return kind == o.kind && position == o.position && value == o.value;
    }
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    // Indexed by the enumerator's value, so the names must keep the enum's order and a new
    // enumerator needs one here.
    const char* names[] = {"Step", "DragInProgress", "DragFinal", "EndOfInteraction"};
    return out << names[static_cast<int>(h.kind)] << "(" << h.position << ", value " << h.value
               << ")";
}

class TrackBarTest : public testing::Test {
protected:
    TrackBarTest()
    {
        bar.setGeometry(0, 0, 185, 20);
        bar.setRange(0, 100);
        bar.setValue(50);
        // Connected after the range and value are set, so heard starts empty with the slider at
        // 50. The record is added before onNotified runs, so it shows the value from before
        // anything the handler does.
        QObject::connect(&bar, &CTrackBar::Notified, [this](Kind kind, int position) {
            heard.push_back({kind, position, bar.value()});
            if (onNotified)
                onNotified(kind);
        });
        bar.show();
    }

    // Waits here and not in the constructor, since ASSERT_TRUE needs a function returning void.
    // When it fails, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar)); }

    // Sends a press or a release with the auto-repeat flag chosen by the caller. sendEvent
    // delivers at once, so whatever the key causes directly is in heard on return.
    void SendKey(QEvent::Type type, Qt::Key key, bool autoRepeat)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&bar, &event);
    }

    CTrackBar bar;
    std::vector<Heard> heard;
    std::function<void(Kind)> onNotified;
};

} // namespace

TEST_F(TrackBarTest, AKeyIsAStepAndItsReleaseTheEndOfTheInteraction)
{
    // From 50: a single step up to 51, a page step of 10 down to 41, then the maximum.
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_PageDown);
    QTest::keyClick(&bar, Qt::Key_End);

    EXPECT_EQ(heard, (std::vector<Heard>{{Kind::Step, 51, 51},
                                         {Kind::EndOfInteraction, 51, 51},
                                         {Kind::Step, 41, 41},
                                         {Kind::EndOfInteraction, 41, 41},
                                         {Kind::Step, 100, 100},
                                         {Kind::EndOfInteraction, 100, 100}}));
}

TEST_F(TrackBarTest, AHeldKeyStepsWithEachRepeatAndEndsOnlyWhenLetGo)
{
    // A held key can arrive as pairs of release and press, both flagged as repeats. The last,
    // unflagged release is the user letting go, so the flagged one adds nothing to heard.
    SendKey(QEvent::KeyPress, Qt::Key_Left, false);
    SendKey(QEvent::KeyRelease, Qt::Key_Left, true);
    SendKey(QEvent::KeyPress, Qt::Key_Left, true);
    SendKey(QEvent::KeyRelease, Qt::Key_Left, false);

    EXPECT_EQ(heard,
              (std::vector<Heard>{
                  {Kind::Step, 49, 49}, {Kind::Step, 48, 48}, {Kind::EndOfInteraction, 48, 48}}));
}

TEST_F(TrackBarTest, OtherKeysAreNotInteractions)
{
    QTest::keyClick(&bar, Qt::Key_A);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TrackBarTest, ADragReportsItsMovesItsFinalPositionAndItsEnd)
{
    // The thumb need not land exactly on 80, so the expected positions are the one that Drag
    // reports.
    const int reached = sliderinput::Drag(bar, 80);

    ASSERT_GE(heard.size(), 3u);
    const std::vector<Heard> tail(heard.end() - 3, heard.end());
    EXPECT_EQ(tail, (std::vector<Heard>{{Kind::DragInProgress, reached, reached},
                                        {Kind::DragFinal, reached, reached},
                                        {Kind::EndOfInteraction, reached, reached}}));
    for (std::size_t i = 0; i + 3 < heard.size(); ++i)
        EXPECT_EQ(heard[i].kind, Kind::DragInProgress);
}

TEST_F(TrackBarTest, AClickInTheChannelIsAPageStepUntilTheButtonIsLetGo)
{
    sliderinput::PressChannel(bar, true);
    EXPECT_EQ(heard, (std::vector<Heard>{{Kind::Step, 60, 60}}));
    sliderinput::Release(bar);
    EXPECT_EQ(heard, (std::vector<Heard>{{Kind::Step, 60, 60}, {Kind::EndOfInteraction, 60, 60}}));
}

TEST_F(TrackBarTest, AHeldClickInTheChannelRepeatsItsStep)
{
    sliderinput::PressChannel(bar, false);
    // The first step and its repeat, while the button is still down.
    EXPECT_TRUE(testsupport::WaitUntil([this] { return heard.size() >= 2; }));
    // Reached even when the wait times out, as EXPECT_TRUE does not leave the test, so the button
    // does not stay down.
    sliderinput::Release(bar);

    ASSERT_GE(heard.size(), 3u);
    for (std::size_t i = 0; i + 1 < heard.size(); ++i) {
        EXPECT_EQ(heard[i].kind, Kind::Step);
        // Each repeat has been applied by the time it is reported.
        EXPECT_EQ(heard[i].position, heard[i].value);
        // The first step is compared with the starting value 50, a later one with the step before
        // it: 40, then 30.
        EXPECT_LT(heard[i].position, i == 0 ? 50 : heard[i - 1].position);
    }
    EXPECT_EQ(heard.back().kind, Kind::EndOfInteraction);
}

TEST_F(TrackBarTest, AWheelTurnIsAStepAndEndsAtOnce)
{
    // 120 is one notch of an ordinary wheel. How far that moves the slider depends on the scroll
    // setting, so the position is checked only to have risen.
    QWheelEvent wheel(QPointF(90, 10), bar.mapToGlobal(QPointF(90, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &wheel);

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, Kind::Step);
    EXPECT_GT(heard[0].position, 50);
    EXPECT_EQ(heard[1].kind, Kind::EndOfInteraction);
}

TEST_F(TrackBarTest, AHandlerMayMoveTheSliderWithoutBeingCalledAgain)
{
    // The value set here shows in the end notification, 10, but adds no Step of its own: heard
    // holds two records and not three.
    onNotified = [this](Kind kind) {
        if (kind == Kind::Step)
            bar.setValue(10);
    };

    QTest::keyClick(&bar, Qt::Key_Right);

    EXPECT_EQ(bar.value(), 10);
    EXPECT_EQ(heard, (std::vector<Heard>{{Kind::Step, 51, 51}, {Kind::EndOfInteraction, 10, 10}}));
}

TEST_F(TrackBarTest, CancellingADragLetsGoOfTheThumb)
{
    // Cancels from within the notification itself, in the middle of the drag. Neither DragFinal
    // nor EndOfInteraction follows.
    onNotified = [this](Kind kind) {
        if (kind == Kind::DragInProgress)
            bar.CancelInteraction();
    };

    sliderinput::Drag(bar, 80, false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, Kind::DragInProgress);
    EXPECT_FALSE(bar.isSliderDown());

    // Further moves and the release belong to no drag any more.
    const int at = bar.value();
    QTest::mouseMove(&bar, QPoint(20, 10));
    sliderinput::Release(bar);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(bar.value(), at);
}

TEST_F(TrackBarTest, CancellingAHeldClickInTheChannelStopsItsRepeat)
{
    onNotified = [this](Kind kind) {
        if (kind == Kind::Step)
            bar.CancelInteraction();
    };

    sliderinput::PressChannel(bar, true);
    // Held past the time a held click starts repeating after: no repeat
    // comes.
    QTest::qWait(800);
    // Letting go after a cancel adds no EndOfInteraction, so the one Step stays alone in heard.
    sliderinput::Release(bar);

    EXPECT_EQ(heard, (std::vector<Heard>{{Kind::Step, 60, 60}}));
    EXPECT_EQ(bar.value(), 60);
}
