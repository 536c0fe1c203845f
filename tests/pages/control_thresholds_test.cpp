// The page keeps the under voltage from showing above the over voltage while
// the user moves either of them: a warning on each drag move and step that
// goes too far, a silent correction when the interaction ends.
#include "tests/pages/controlfixture.h"
#include "tests/support/sliderinput.h"
#include "tests/support/waituntil.h"

#include "model/eepromcells.h"

#include <QTest>

using namespace controlpanel;

namespace {

const QString kUnderTooHigh = "UnderVoltage cannot be greater than OverVoltage.";
const QString kOverTooLow = "OverVoltage cannot be less than UnderVoltage.";

// A "ZL-100" (40/60), with the thresholds at the given positions.
class ControlThresholdsTest : public ControlPageTest {
protected:
    void Start(uint16_t under, uint16_t over)
    {
        SetStored16(eeprom::kUnderVoltageLow, static_cast<uint16_t>(156 + under));
        SetStored16(eeprom::kOverVoltageLow, static_cast<uint16_t>(292 + over));
        Activate();
        ASSERT_EQ(Slider(kUnderVoltageSlider).value(), under);
        ASSERT_EQ(Slider(kOverVoltageSlider).value(), over);
        sim.ClearTrace();
    }

    void ExpectOneWarning(const QString& text)
    {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const MessageBoxCatcher::Box& box = boxes.Boxes()[0];
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.caption, "Korvane Motor Control Monitor");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
    }
};

} // namespace

TEST_F(ControlThresholdsTest, DraggingUnderVoltagePastOverVoltageWarnsAndStopsAtIt)
{
    Start(10, 0); // 17.0 V and 30.0 V
    CTrackBar& under = Slider(kUnderVoltageSlider);

    const int reached = sliderinput::Drag(under, 140, false);
    ASSERT_GT(reached, 136);

    ExpectOneWarning(kUnderTooHigh);
    EXPECT_EQ(under.value(), 136);
    EXPECT_EQ(Text(kUnderVoltageValue), "30.0");
    // The box took the mouse: the drag is over, and letting go of the
    // button changes nothing more.
    EXPECT_FALSE(under.isSliderDown());
    sliderinput::Release(under);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(under.value(), 136);
    EXPECT_TRUE(SetEnabled());
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(ControlThresholdsTest, DraggingOverVoltageBelowUnderVoltageWarnsAndStopsAtIt)
{
    Start(234, 195); // 40.0 V and 50.0 V
    CTrackBar& over = Slider(kOverVoltageSlider);

    const int reached = sliderinput::Drag(over, 50);
    ASSERT_LT(reached, 97);

    ExpectOneWarning(kOverTooLow);
    EXPECT_EQ(over.value(), 97);
    EXPECT_EQ(Text(kOverVoltageValue), "40.0");
    EXPECT_EQ(Slider(kUnderVoltageSlider).value(), 234);
}

TEST_F(ControlThresholdsTest, AStepOfUnderVoltageToFourtyWarnsAndComesBackToThirtySix)
{
    Start(130, 0);

    // A page step: 140 shows 30.4 V, above 30.0.
    Key(kUnderVoltageSlider, Qt::Key_PageUp);

    ExpectOneWarning(kUnderTooHigh);
    EXPECT_EQ(Slider(kUnderVoltageSlider).value(), 136);
    EXPECT_EQ(Text(kUnderVoltageValue), "30.0");
}

TEST_F(ControlThresholdsTest, AStepOfOverVoltageToFiftyWarnsAndComesBackToNinetySeven)
{
    // Shown as read, although the pair does not agree: 40.0 V and 36.2 V.
    Start(234, 60);

    // 50 shows 35.1 V.
    Key(kOverVoltageSlider, Qt::Key_PageDown);

    ExpectOneWarning(kOverTooLow);
    EXPECT_EQ(Slider(kOverVoltageSlider).value(), 97);
    EXPECT_EQ(Text(kOverVoltageValue), "40.0");
}

TEST_F(ControlThresholdsTest, EveryStepThatGoesTooFarWarns)
{
    Start(136, 0);

    Key(kUnderVoltageSlider, Qt::Key_Right);
    Key(kUnderVoltageSlider, Qt::Key_End);

    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{kUnderTooHigh, kUnderTooHigh}));
    EXPECT_EQ(Slider(kUnderVoltageSlider).value(), 136);
}

TEST_F(ControlThresholdsTest, StepsThatAgreeNeitherWarnNorCorrect)
{
    Start(135, 0);

    Key(kUnderVoltageSlider, Qt::Key_Right); // 136 is 29.96 V: shown as 30.0 too
    Key(kOverVoltageSlider, Qt::Key_Right);

    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Slider(kUnderVoltageSlider).value(), 136);
    EXPECT_EQ(Slider(kOverVoltageSlider).value(), 1);
}

TEST_F(ControlThresholdsTest, AHeldClickInTheChannelStopsRepeatingAtTheWarning)
{
    Start(130, 0);
    CTrackBar& under = Slider(kUnderVoltageSlider);

    sliderinput::PressChannel(under, true);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !boxes.Boxes().empty(); }));
    // Held on past the warning for several repeats' time: none follows.
    QTest::qWait(300);

    ExpectOneWarning(kUnderTooHigh);
    EXPECT_EQ(under.value(), 136);
    sliderinput::Release(under);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ControlThresholdsTest, TheEndOfAnInteractionCorrectsWithoutAWarning)
{
    Start(234, 60); // 40.0 V above 36.2 V, as read
    CTrackBar& under = Slider(kUnderVoltageSlider);

    // Pressing and letting go of the thumb moves nothing; letting go ends
    // the interaction.
    sliderinput::ClickThumb(under);

    EXPECT_TRUE(boxes.Boxes().empty());
    // 197 is 36.22 V, the last position shown at 36.2.
    EXPECT_EQ(under.value(), 197);
    EXPECT_EQ(Text(kUnderVoltageValue), "36.2");
    EXPECT_TRUE(SetEnabled());
}

TEST_F(ControlThresholdsTest, ReleasingANavigationKeyEndsTheInteraction)
{
    Start(234, 60);

    QTest::keyRelease(&Slider(kOverVoltageSlider), Qt::Key_Left);

    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Slider(kOverVoltageSlider).value(), 97);
    EXPECT_EQ(Text(kOverVoltageValue), "40.0");
}

TEST_F(ControlThresholdsTest, AnOrdinaryDragFollowsTheThumb)
{
    Start(10, 195);
    CTrackBar& current = Slider(kMaxOutputCurrentSlider);

    const int reached = sliderinput::Drag(current, 40);

    EXPECT_EQ(current.value(), reached);
    EXPECT_EQ(Text(kMaxOutputCurrentValue), QString::number(reached));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(SetEnabled());
}
