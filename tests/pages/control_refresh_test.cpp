// The Control Panel reads the controller: the first activation with force,
// the Refresh button without, and what the page shows for the models and
// values the controller may hold.
#include "tests/pages/controlfixture.h"

#include "model/eepromcells.h"

#include <QApplication>
#include <QTest>

#include <vector>

using namespace controlpanel;
using Cells = std::vector<uint8_t>;

namespace {

// What the page shows, with labels in the order of kValues and positions in the order of kSliders.
struct Shown {
    std::vector<QString> labels;
    std::vector<int> positions;
};

// Both lists name the settings in the same order, so an index means the same setting in the labels
// and in the positions.
const std::vector<int> kSliders = {kMaxOutputCurrentSlider, kUnderVoltageSlider,
                                   kOverVoltageSlider,      kThrottleUpRateSlider,
                                   kThrottleDownRateSlider, kBrakeCurrentSlider};
const std::vector<int> kValues = {kMaxOutputCurrentValue, kUnderVoltageValue,
                                  kOverVoltageValue,      kThrottleUpRateValue,
                                  kThrottleDownRateValue, kBrakeCurrentValue};

class ControlRefreshTest : public ControlPageTest {
protected:
    Shown Showing() const
    {
        Shown shown;
        for (int id : kValues)
            shown.labels.push_back(Text(id));
        for (int id : kSliders)
            shown.positions.push_back(Slider(id).value());
        return shown;
    }
};

} // namespace

TEST_F(ControlRefreshTest, BeforeTheFirstReadTheTemplateIsShownAndSetIsEnabled)
{
    EXPECT_EQ(page->windowTitle(), "Control Panel");
    EXPECT_EQ(Text(kModelName), "UNKNOWN");
    EXPECT_EQ(Showing().labels, (std::vector<QString>{"0", "16.0", "30.0", "0", "0", "0"}));
    EXPECT_TRUE(SetEnabled());
    // Building the page sends nothing to the controller; the first activation does the reading.
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(ControlRefreshTest, FirstActivationReadsEveryCellInOrderAndShowsTheFactoryValues)
{
    Activate();

    // The model code, cell 127, comes first. The over voltage (16 and 17) is read before the under
    // voltage (7 and 8), so it is known when an under voltage beyond its slider has to come down
    // to it.
    EXPECT_EQ(ReadCells(), (Cells{127, 4, 16, 17, 7, 8, 9, 10, 11, 5, 23}));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Text(kModelName), "ZL-100");
    const Shown shown = Showing();
    EXPECT_EQ(shown.labels, (std::vector<QString>{"80", "17.0", "50.0", "3", "7", "60"}));
    // A voltage slider counts from the lowest value of its range, not from zero: the stored under
    // voltage 166 is position 10 above 156, and the stored over voltage 487 is position 195 above
    // 292.
    EXPECT_EQ(shown.positions, (std::vector<int>{80, 10, 195, 3, 7, 60}));
    EXPECT_FALSE(Check(kHighPedalDisable).isChecked());
    EXPECT_TRUE(Check(kPlugBrake).isChecked());
    EXPECT_TRUE(Check(kHighPedalDisable).isEnabled());
    // Everything shown has just been remembered, so there is nothing to write.
    EXPECT_FALSE(SetEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ControlRefreshTest, TheWaitCursorShowsWhileTheControllerIsReadAndGoesAfter)
{
    Activate();

    const auto lines = log.UiLines();
    // Without any line the loop below would check nothing and still pass.
    ASSERT_FALSE(lines.empty());
    for (const ProbeLog::Line& line : lines)
        EXPECT_TRUE(line.waitCursor) << line.text;
    // An override cursor covers the whole application until it is restored, so none may be left.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ControlRefreshTest, LaterActivationsDoNotReadAgain)
{
    Activate();
    sim.ClearTrace();
    // Changed behind the page's back: a second read would show up both as a request and as 50 in
    // the label.
    sim.SetEeprom(eeprom::kMaxOutputCurrent, 50);

    Activate();
    Activate();

    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_EQ(Text(kMaxOutputCurrentValue), "80");
}

TEST_F(ControlRefreshTest, RefreshShowsNewValuesButKeepsTheRememberedOnes)
{
    Activate();
    sim.SetEeprom(eeprom::kMaxOutputCurrent, 50);
    sim.ClearTrace();

    Press(kRefresh);

    EXPECT_EQ(ReadCells(), (Cells{127, 4, 16, 17, 7, 8, 9, 10, 11, 5, 23}));
    EXPECT_EQ(Text(kMaxOutputCurrentValue), "50");
    EXPECT_EQ(Slider(kMaxOutputCurrentSlider).value(), 50);
    // The shown 50 already differs from the remembered 80, but Refresh does not compare them, so
    // the button stays off until a control is changed.
    EXPECT_FALSE(SetEnabled());

    // Any change checks every control against what is remembered: 80 is,
    // so Set writes the 50 shown along with the change.
    Key(kThrottleUpRateSlider, Qt::Key_Right);
    EXPECT_TRUE(SetEnabled());
    sim.ClearTrace();
    Press(kSet);
    EXPECT_EQ(Writes(), (std::vector<Cell>{{4, 50}, {9, 4}}));
}

TEST_F(ControlRefreshTest, SwitchByteTwoChecksOnlyPlugBrakeAndMovingASliderBackLeavesSetOff)
{
    Activate();
    ASSERT_FALSE(Check(kHighPedalDisable).isChecked());
    ASSERT_TRUE(Check(kPlugBrake).isChecked());

    // One step left takes the brake current from 60 to 59 and one step right brings it back. The
    // button follows the comparison with the remembered values, not the fact that something was
    // touched.
    Key(kBrakeCurrentSlider, Qt::Key_Left);
    EXPECT_TRUE(SetEnabled());
    Key(kBrakeCurrentSlider, Qt::Key_Right);
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ControlRefreshTest, SwitchByteSevenChecksBothAndSetWritesTheComposedByte)
{
    // High Pedal Disable is bit 0x01 and Plug Brake bit 0x02; the third bit set here, 0x04, has no
    // check box.
    sim.SetEeprom(eeprom::kSwitches, 0x07);
    Activate();
    EXPECT_TRUE(Check(kHighPedalDisable).isChecked());
    EXPECT_TRUE(Check(kPlugBrake).isChecked());
    EXPECT_FALSE(SetEnabled());

    Key(kThrottleUpRateSlider, Qt::Key_Right);
    sim.ClearTrace();
    Press(kSet);

    // The byte is composed from the two check boxes alone, 0x01 + 0x02 = 0x03. That differs from
    // the 0x07 read, so moving an unrelated slider is enough to have it written, without the bit
    // 0x04.
    EXPECT_EQ(Writes(), (std::vector<Cell>{{9, 4}, {5, 0x03}}));
    EXPECT_EQ(sim.Eeprom(eeprom::kSwitches), 0x03);
}

TEST_F(ControlRefreshTest, OptionByteClearDisablesHighPedalDisableWhichStillShowsAndWritesItsBit)
{
    // The option byte decides whether High Pedal Disable can be changed, not whether its bit is
    // shown.
    sim.SetEeprom(eeprom::kOptions, 0x00);
    sim.SetEeprom(eeprom::kSwitches, 0x01);
    Activate();
    QCheckBox& highPedal = Check(kHighPedalDisable);
    EXPECT_FALSE(highPedal.isEnabled());
    EXPECT_TRUE(highPedal.isChecked());
    EXPECT_TRUE(Check(kPlugBrake).isEnabled());

    QTest::mouseClick(&Check(kPlugBrake), Qt::LeftButton);
    EXPECT_TRUE(SetEnabled());
    sim.ClearTrace();
    Press(kSet);

    // Plug Brake adds 0x02 to the 0x01 of the disabled box. Leaving the disabled box out would
    // clear a bit that the user had no way to change.
    EXPECT_EQ(Writes(), (std::vector<Cell>{{5, 0x03}}));
}

// This model's ranges start lower: 83 is position 0 of the under voltage, and the over voltage
// starts at 146, so 146 + 146 = 292 is its last position. The two stored values test one end of
// each slider.
TEST_F(ControlRefreshTest, ModelEightHasItsOwnVoltageRanges)
{
    sim.SetEeprom(eeprom::kModelCode, 8);
    SetStored16(eeprom::kUnderVoltageLow, 83);
    SetStored16(eeprom::kOverVoltageLow, 146 + 146);
    Activate();

    EXPECT_EQ(Text(kModelName), "ZL-108");
    EXPECT_EQ(Slider(kUnderVoltageSlider).maximum(), 73);
    EXPECT_EQ(Slider(kOverVoltageSlider).maximum(), 146);
    EXPECT_EQ(Slider(kUnderVoltageSlider).value(), 0);
    EXPECT_EQ(Text(kUnderVoltageValue), "8.5");
    EXPECT_EQ(Slider(kOverVoltageSlider).value(), 146);
    EXPECT_EQ(Text(kOverVoltageValue), "30.0");
}

TEST_F(ControlRefreshTest, AnUnknownModelCodeShowsUnknownWithTheFortySixtyRanges)
{
    // A code without a model still needs ranges. The under voltage runs from 156 to 156 + 234 =
    // 390, which is 40.0 V, and the factory's stored values read the same as on a ZL-100.
    sim.SetEeprom(eeprom::kModelCode, 200);
    Activate();

    EXPECT_EQ(Text(kModelName), "UNKNOWN");
    EXPECT_EQ(Slider(kUnderVoltageSlider).maximum(), 234);
    EXPECT_EQ(Slider(kOverVoltageSlider).maximum(), 292);
    EXPECT_EQ(Text(kUnderVoltageValue), "17.0");
    EXPECT_EQ(Text(kOverVoltageValue), "50.0");
}

// A plain Refresh is enough to bring in another model's name and slider range; no new activation
// is needed.
TEST_F(ControlRefreshTest, RefreshAppliesANewModelOnlyWhenTheCodeChanged)
{
    Activate();
    sim.SetEeprom(eeprom::kModelCode, 3);

    Press(kRefresh);

    EXPECT_EQ(Text(kModelName), "ZL-103");
    EXPECT_EQ(Slider(kOverVoltageSlider).maximum(), 585);
}

TEST_F(ControlRefreshTest, AValueAboveItsRangeIsShownAndRememberedAtTheMaximum)
{
    sim.SetEeprom(eeprom::kThrottleDownRate, 20);
    Activate();

    EXPECT_EQ(Slider(kThrottleDownRateSlider).value(), 15);
    EXPECT_EQ(Text(kThrottleDownRateValue), "15");
    // Set compares with the limited value 15 and not with the 20 in the cell, so limiting alone
    // does not count as a change.
    EXPECT_FALSE(SetEnabled());

    // Remembered at 15, so a Set of something else leaves the cell alone.
    Key(kThrottleUpRateSlider, Qt::Key_Right);
    sim.ClearTrace();
    Press(kSet);
    EXPECT_EQ(Writes(), (std::vector<Cell>{{9, 4}}));
    EXPECT_EQ(sim.Eeprom(eeprom::kThrottleDownRate), 20);
}

TEST_F(ControlRefreshTest, AnUnderVoltageAboveItsRangeComesDownToTheOverVoltage)
{
    // 0x0300 is 768, which would be position 768 - 156 = 612, far past the slider's end at 234.
    // Only such a value is brought down to the over voltage.
    SetStored16(eeprom::kUnderVoltageLow, 0x0300);
    SetStored16(eeprom::kOverVoltageLow, 292 + 49); // 35.03 V
    Activate();

    // 185 is 34.99 V, the last position that does not show above 35.0.
    EXPECT_EQ(Slider(kUnderVoltageSlider).value(), 185);
    EXPECT_EQ(Text(kUnderVoltageValue), "35.0");
    EXPECT_EQ(Text(kOverVoltageValue), "35.0");
    // The value is brought down without telling the user.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ControlRefreshTest, AnUnderVoltageWithinItsRangeIsShownAsItIsEvenAboveTheOverVoltage)
{
    // Position 234 is the slider's last one and still within its range, so nothing is adjusted and
    // the two thresholds stay in the wrong order, just as they are stored.
    SetStored16(eeprom::kUnderVoltageLow, 156 + 234); // 40.0 V
    SetStored16(eeprom::kOverVoltageLow, 292);        // 30.0 V
    Activate();

    EXPECT_EQ(Text(kUnderVoltageValue), "40.0");
    EXPECT_EQ(Text(kOverVoltageValue), "30.0");
    EXPECT_TRUE(boxes.Boxes().empty());
}
