// A controller that does not answer: every command that reads or writes it
// ends with the not-responding box, and what it did before the failure
// stays done.
#include "tests/pages/controlfixture.h"

#include "model/eepromcells.h"

#include <QApplication>
#include <QTest>

#include <vector>

using namespace controlpanel;

namespace {

class ControlFailureTest : public ControlPageTest {
protected:
    void ExpectNotResponding(std::size_t times = 1)
    {
        ASSERT_EQ(boxes.Boxes().size(), times);
        for (const MessageBoxCatcher::Box& box : boxes.Boxes()) {
            EXPECT_EQ(box.text, "Motor controller is not responding");
            EXPECT_EQ(box.caption, "Korvane Motor Control Monitor");
            EXPECT_EQ(box.buttons, QMessageBox::Ok);
            EXPECT_EQ(box.icon, QMessageBox::Warning);
            // The user must be able to point at the box.
            EXPECT_FALSE(box.waitCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

} // namespace

TEST_F(ControlFailureTest, ASilentControllerAtStartUpIsReportedOnceAndReadAgainOnlyByRefresh)
{
    FailFast();

    Activate();

    ExpectNotResponding();
    EXPECT_EQ(Text(kModelName), "UNKNOWN");
    EXPECT_EQ(Text(kUnderVoltageValue), "16.0");
    EXPECT_FALSE(SetEnabled());
    Answer();
    // Three attempts at the model cell, and the read that Answer makes.
    EXPECT_EQ(ReadCells(), (std::vector<uint8_t>{127, 127, 127, 127}));

    const std::size_t requests = sim.RequestCount();
    Activate();
    EXPECT_EQ(sim.RequestCount(), requests);
    EXPECT_EQ(boxes.Boxes().size(), 1u);

    Press(kRefresh);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(Text(kModelName), "ZL-100");
    EXPECT_EQ(Text(kOverVoltageValue), "50.0");
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ControlFailureTest, ARefreshThatFailsPartWayKeepsWhatItReadAndRemembersItWithForce)
{
    SilenceBefore("0x5b 0x02 0x07"); // the read of cell 7, the under voltage

    Activate();

    ExpectNotResponding();
    EXPECT_EQ(Text(kModelName), "ZL-100");
    EXPECT_EQ(Text(kMaxOutputCurrentValue), "80");
    EXPECT_EQ(Text(kOverVoltageValue), "50.0");
    EXPECT_EQ(Text(kUnderVoltageValue), "16.0");
    EXPECT_EQ(Text(kThrottleUpRateValue), "0");
    EXPECT_FALSE(SetEnabled());

    // The Refresh button shows the rest but remembers none of it, so the
    // next Set writes everything that the failed refresh did not remember.
    Answer();
    Press(kRefresh);
    EXPECT_EQ(Text(kUnderVoltageValue), "17.0");
    EXPECT_EQ(Text(kBrakeCurrentValue), "60");
    EXPECT_TRUE(Check(kPlugBrake).isChecked());
    QTest::mouseClick(&Check(kPlugBrake), Qt::LeftButton);
    QTest::mouseClick(&Check(kPlugBrake), Qt::LeftButton);
    ASSERT_TRUE(SetEnabled());
    sim.ClearTrace();
    Press(kSet);
    EXPECT_EQ(Writes(), (std::vector<Cell>{{7, 166}, {8, 0}, {9, 3}, {10, 7}, {11, 60}}));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ControlFailureTest, ASetThatStopsPartWayRemembersOnlyWhatWasWritten)
{
    Activate();
    Key(kMaxOutputCurrentSlider, Qt::Key_Right); // 81
    Key(kUnderVoltageSlider, Qt::Key_Right);     // 11, stored 167
    Key(kThrottleUpRateSlider, Qt::Key_Right);   // 4
    SilenceBefore("0x5b 0x03 0x07");             // the write of cell 7

    Press(kSet);

    ExpectNotResponding();
    EXPECT_EQ(sim.Eeprom(eeprom::kMaxOutputCurrent), 81);
    EXPECT_EQ(sim.Eeprom(eeprom::kThrottleUpRate), 3);
    // A failed Set leaves the button as it was.
    EXPECT_TRUE(SetEnabled());

    Answer();
    sim.ClearTrace();
    Press(kSet);
    EXPECT_EQ(Writes(), (std::vector<Cell>{{7, 167}, {8, 0}, {9, 4}}));
    EXPECT_FALSE(SetEnabled());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ControlFailureTest, AThresholdWhoseHighByteFailedIsWrittenInFullNextTime)
{
    Activate();
    Key(kUnderVoltageSlider, Qt::Key_End); // 234, stored 390 = 0x186
    ASSERT_EQ(Text(kUnderVoltageValue), "40.0");
    // The controller already holds the new low byte, so that write reads
    // back right although no write sticks; the high byte's does not.
    sim.SetEeprom(eeprom::kUnderVoltageLow, 0x86);
    SetFaults([](sim::SimFaults& f) { f.writesDoNotStick = true; });
    FastFrom("0x5b 0x03 0x08");
    sim.ClearTrace();

    Press(kSet);

    ExpectNotResponding();
    EXPECT_EQ(Writes(), (std::vector<Cell>{{7, 0x86}, {8, 0x01}, {8, 0x01}, {8, 0x01}}));
    EXPECT_TRUE(SetEnabled());

    Answer();
    sim.ClearTrace();
    Press(kSet);
    EXPECT_EQ(Writes(), (std::vector<Cell>{{7, 0x86}, {8, 0x01}}));
    EXPECT_EQ(sim.Eeprom(eeprom::kUnderVoltageHigh), 0x01);
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ControlFailureTest, RefreshHasNoPortCheckAndReportsAClosedPort)
{
    Activate();
    ASSERT_TRUE(link.Port().Close());
    link.SetRetryDelay(kFailingRetryDelayMs);

    Press(kRefresh);

    ExpectNotResponding();
    EXPECT_EQ(Text(kModelName), "ZL-100");
    EXPECT_FALSE(SetEnabled());
}
