// Set writes what differs from what the page remembers, and Defaults puts
// the default positions on the sliders without touching the controller.
#include "tests/pages/controlfixture.h"

#include "model/eepromcells.h"
#include "widgets/unwrittenmark.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace controlpanel;

namespace {

class ControlSetTest : public ControlPageTest {
protected:
    // Every test of this fixture starts with the controller's values already read and remembered.
    // A fatal failure in the base SetUp only returns from that function, so it is asked for here
    // before the page is used. Clearing the trace last keeps the start-up reads out of Writes(),
    // ReadCells() and RequestCount().
    void SetUp() override
    {
        ControlPageTest::SetUp();
        if (!HasFatalFailure())
            Activate();
        sim.ClearTrace();
    }
};

} // namespace

// Set follows the difference from the remembered value, here 3, and not whether a slider was ever
// touched.
TEST_F(ControlSetTest, MovingThrottleUpRateAwayAndBackTurnsSetOnAndOff)
{
    ASSERT_FALSE(SetEnabled());
    Key(kThrottleUpRateSlider, Qt::Key_Right);
    EXPECT_EQ(Text(kThrottleUpRateValue), "4");
    EXPECT_TRUE(SetEnabled());
    Key(kThrottleUpRateSlider, Qt::Key_Left);
    EXPECT_EQ(Text(kThrottleUpRateValue), "3");
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ControlSetTest, SetWritesOnlyTheCellThatChangedAndVerifiesIt)
{
    Key(kThrottleUpRateSlider, Qt::Key_Right);
    log.Clear();

    Press(kSet);

    EXPECT_EQ(Writes(), (std::vector<Cell>{{9, 4}}));
    // The read-back that confirms the write.
    EXPECT_EQ(ReadCells(), (std::vector<uint8_t>{9}));
    EXPECT_EQ(sim.Eeprom(eeprom::kThrottleUpRate), 4);
    EXPECT_FALSE(SetEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
    // What is logged while Set works must appear under the wait cursor, and the cursor must be
    // gone afterwards.
    for (const ProbeLog::Line& line : log.UiLines())
        EXPECT_TRUE(line.waitCursor) << line.text;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Written is remembered: nothing is left to write.
    Key(kThrottleUpRateSlider, Qt::Key_Right);
    // From 4 to 5 and back to 4. Set goes off at 4 and no longer at 3, which shows that the
    // successful write replaced the remembered value.
    Key(kThrottleUpRateSlider, Qt::Key_Left);
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ControlSetTest, AFullSetWritesEveryCellInOrder)
{
    for (int id : {kMaxOutputCurrentSlider, kUnderVoltageSlider, kOverVoltageSlider,
                   kThrottleUpRateSlider, kThrottleDownRateSlider, kBrakeCurrentSlider})
        Key(id, Qt::Key_Right);
    // Plug Brake is already on, so this click leaves both switches on and cell 5 becomes 0x03.
    QTest::mouseClick(&Check(kHighPedalDisable), Qt::LeftButton);

    Press(kSet);

    // Under voltage position 11 is 167, over voltage 196 is 488 (0x1E8).
    EXPECT_EQ(Writes(), (std::vector<Cell>{{4, 81},
                                           {7, 167},
                                           {8, 0},
                                           {16, 0xE8},
                                           {17, 0x01},
                                           {9, 4},
                                           {10, 8},
                                           {11, 61},
                                           {5, 0x03}}));
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ControlSetTest, ACheckBoxClickIsAChange)
{
    QTest::mouseClick(&Check(kPlugBrake), Qt::LeftButton);
    EXPECT_TRUE(SetEnabled());
    QTest::mouseClick(&Check(kPlugBrake), Qt::LeftButton);
    EXPECT_FALSE(SetEnabled());

    // The third click leaves Plug Brake off. With High Pedal Disable off as well, cell 5 is
    // written as 0.
    QTest::mouseClick(&Check(kPlugBrake), Qt::LeftButton);
    Press(kSet);
    EXPECT_EQ(Writes(), (std::vector<Cell>{{5, 0x00}}));
}

// Set gives up silently on a closed port, with no request, log line or message box, and the change
// stays pending. Refresh differs: it reports the closed port with the not-responding box.
TEST_F(ControlSetTest, SetWithThePortClosedDoesNothing)
{
    Key(kThrottleUpRateSlider, Qt::Key_Right);
    ASSERT_TRUE(link.Port().Close());
    log.Clear();

    Press(kSet);

    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_TRUE(log.UiLines().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(SetEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ControlSetTest, DefaultsPutsTheDefaultPositionsOnTheSlidersAndWritesNothing)
{
    Press(kDefaults);

    // Neither a write nor a read: Defaults works on the page alone, and the controller changes
    // only at the next Set.
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_EQ(Text(kMaxOutputCurrentValue), "100");
    EXPECT_EQ(Text(kUnderVoltageValue), "16.0");
    EXPECT_EQ(Text(kOverVoltageValue), "60.0");
    EXPECT_EQ(Text(kThrottleUpRateValue), "5");
    EXPECT_EQ(Text(kThrottleDownRateValue), "10");
    EXPECT_EQ(Text(kBrakeCurrentValue), "100");
    EXPECT_TRUE(Check(kPlugBrake).isChecked());
    EXPECT_FALSE(Check(kHighPedalDisable).isChecked());
    EXPECT_TRUE(SetEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {

// Unlike ControlSetTest, this one does not activate the page in SetUp, so a test can change the
// stored cells before the page first reads them.
class ControlDefaultsTest : public ControlPageTest {};

} // namespace

TEST_F(ControlDefaultsTest, OnAFortyNinetyRowOverVoltageGoesToNinetyAndUnderVoltageToSixteen)
{
    sim.SetEeprom(eeprom::kModelCode, 3);
    Activate();
    sim.ClearTrace();

    Press(kDefaults);

    // The slider counts from the lowest threshold, stored as 292 for over voltage and 156 for
    // under voltage. Position 585 is therefore stored as 877, or 3 * 256 + 109 (0x6D), and
    // position 0 as 156, which are the bytes that Set writes below. Cell 5 is not among them
    // because Defaults left the switches as they were.
    EXPECT_EQ(Slider(kOverVoltageSlider).value(), 585);
    EXPECT_EQ(Text(kOverVoltageValue), "90.0");
    EXPECT_EQ(Slider(kUnderVoltageSlider).value(), 0);
    EXPECT_EQ(Text(kUnderVoltageValue), "16.0");
    EXPECT_TRUE(SetEnabled());
    EXPECT_EQ(sim.RequestCount(), 0u);

    Press(kSet);
    EXPECT_EQ(Writes(), (std::vector<Cell>{{4, 100},
                                           {7, 156},
                                           {8, 0},
                                           {16, 0x6D}, // 877
                                           {17, 0x03},
                                           {9, 5},
                                           {10, 10},
                                           {11, 100}}));
}

TEST_F(ControlDefaultsTest, WhenTheControllerHoldsTheDefaultsSetStaysOff)
{
    // The cells are filled before Activate, so the page remembers the very values that Defaults
    // will choose. Pressing it then leaves no difference, and Set has nothing to write.
    sim.SetEeprom(eeprom::kModelCode, 3);
    sim.SetEeprom(eeprom::kMaxOutputCurrent, 100);
    SetStored16(eeprom::kUnderVoltageLow, 156);
    SetStored16(eeprom::kOverVoltageLow, 877);
    sim.SetEeprom(eeprom::kThrottleUpRate, 5);
    sim.SetEeprom(eeprom::kThrottleDownRate, 10);
    sim.SetEeprom(eeprom::kBrakeCurrent, 100);
    Activate();

    Press(kDefaults);

    EXPECT_FALSE(SetEnabled());
    EXPECT_EQ(Text(kOverVoltageValue), "90.0");
}

TEST_F(ControlSetTest, TellsTheWindowWhatIsUnwrittenAndHowSetEnded)
{
    // The spies are made after SetUp has activated the page, so they record only what this test
    // causes.
    QSignalSpy outcomes(page.get(), &CPage::Outcome);
    QSignalSpy unwritten(page.get(), &CPage::UnwrittenChanges);

    Key(kThrottleUpRateSlider, Qt::Key_Right);
    ASSERT_FALSE(unwritten.isEmpty());
    EXPECT_TRUE(unwritten.last().at(0).toBool());
    Check(kPlugBrake).click();
    Press(kSet);
    EXPECT_FALSE(unwritten.last().at(0).toBool());
    // The key press and the click reported no outcome; only Set did. Its message names the changed
    // settings in the order they were written, cell 9 before cell 5.
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.last().at(0).toString(), "Throttle Up Rate, Switches written and verified");

    Key(kThrottleUpRateSlider, Qt::Key_Right);
    FailFast();
    Press(kSet);
    EXPECT_EQ(outcomes.last().at(0).toString(), "Motor controller is not responding");
    // The change is still not in the controller.
    EXPECT_TRUE(SetEnabled());
}

TEST_F(ControlSetTest, AChangeNotYetWrittenIsMarkedUntilSetOrRefresh)
{
    // A control counts as marked only if it has both the property and the bold font. For a slider
    // the mark is on its value label, for a switch on the check box itself.
    const auto marked = [this](int id) {
        QWidget* control = FindControl(*page, id);
        return control->property(kUnwrittenProperty).toBool() && control->font().bold();
    };
    // The return type has to be spelled out: a deduced one would drop the reference and try to
    // copy the QWidget, which cannot be copied.
    const auto label = [this](int id) -> QWidget& { return *FindControl(*page, id); };
    EXPECT_FALSE(marked(kThrottleUpRateValue));
    Key(kThrottleUpRateSlider, Qt::Key_Right);
    Check(kPlugBrake).click();
    EXPECT_TRUE(marked(kThrottleUpRateValue));
    EXPECT_EQ(label(kThrottleUpRateValue).toolTip(), "not written yet: press Set");
    EXPECT_TRUE(marked(kPlugBrake));
    EXPECT_FALSE(marked(kThrottleDownRateValue));

    // Back where the controller has it: no mark.
    Key(kThrottleUpRateSlider, Qt::Key_Left);
    EXPECT_FALSE(marked(kThrottleUpRateValue));
    EXPECT_TRUE(label(kThrottleUpRateValue).toolTip().isEmpty());

    Key(kBrakeCurrentSlider, Qt::Key_Right);
    Press(kSet);
    EXPECT_FALSE(marked(kBrakeCurrentValue));
    EXPECT_FALSE(marked(kPlugBrake));

    // Refresh reads what the controller holds, and that is what is shown.
    Key(kThrottleDownRateSlider, Qt::Key_Right);
    ASSERT_TRUE(marked(kThrottleDownRateValue));
    // The slider was moved from 7 to 8. Refresh drops that edit, so the label goes back to 7 and
    // loses its mark.
    Press(kRefresh);
    EXPECT_FALSE(marked(kThrottleDownRateValue));
    EXPECT_EQ(Text(kThrottleDownRateValue), "7");
}
