// What each window of the pages library tells the technician and a screen
// reader: one table per window of names, the order Tab takes, and the
// Alt+letters that clash; then the texts that follow what the window shows.
#include "dialogs/memorydlg.h"
#include "dialogs/monitorplot.h"
#include "pages/control.h"
#include "pages/monitor.h"
#include "pages/throttle.h"
#include "tests/pages/controlfixture.h"
#include "tests/support/helpcheck.h"
#include "tests/support/simlinkfixture.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

using helpcheck::Accessible;
using helpcheck::Named;

namespace {

// One row of the window table. Each test below runs once per row, so a new window needs only a new
// row here, with its keys either numeric ids or object names.
struct WindowCase {
    const char* window;
    // Called from the fixture's SetUp, so each test gets a freshly built window. The plot window
    // takes no link and ignores the argument.
    std::function<std::unique_ptr<QWidget>(CLink&)> make;
    std::vector<Named> names;
    // Must not be empty: the Tab test takes its front element as the place to start.
    std::vector<ControlKey> tabOrder;
    // Letters the window's fixed texts give to more than one control.
    std::vector<std::string> clashes;
};

// Ids are only meaningful inside their own row: 1030 is "Progressive" in the throttle window but
// "Write" in the memory viewer. Every row's clash list is empty, so a letter shared by two
// controls fails the test until it is either changed or listed here.
const WindowCase kWindows[] = {
    {"ControlPanel",
     [](CLink& link) { return std::make_unique<CControl>(link); },
     {{1035, "Maximum Output Current"},
      {1037, "Under Voltage"},
      {1039, "Over Voltage"},
      {1041, "Throttle Up Rate"},
      {1043, "Throttle Down Rate"},
      {1045, "Brake Current"},
      {"maxOutputCurrentCaption", "Maximum Output Current"},
      {"brakeCurrentCaption", "Brake Current"},
      {1079, "High Pedal Disable"},
      {1080, "Plug Brake"},
      {1078, "Model"},
      {1047, "Set"},
      {1048, "Refresh"},
      {1049, "Defaults"}},
     {1079, 1080, 1035, 1037, 1039, 1041, 1043, 1045, 1047, 1048, 1049},
     {}},
    {"ThrottleResponse",
     [](CLink& link) { return std::make_unique<CThrottle>(link, nullptr); },
     {{1094, "0 to 5 kilo-ohm"},
      {1100, "0 to 5 kilo-ohm"},
      {1095, "5 kilo-ohm to 0"},
      {1101, "5 kilo-ohm to 0"},
      {1096, "0 to 5 Volt"},
      {1097, "EZ Inductive"},
      {1028, "Linear"},
      {1029, "S-Curve"},
      {1030, "Progressive"},
      {1031, "Inductive"},
      {1032, "Custom"},
      {1047, "Set"},
      {1048, "Refresh"},
      {1082, "Throttle response graph"}},
     {1094, 1095, 1096, 1097, 1028, 1029, 1030, 1031, 1032, 1047, 1048},
     {}},
    {"Monitor",
     [](CLink& link) { return std::make_unique<CMonitor>(link); },
     {{1058, "Throttle Position"},
      {1059, "Controller Temperature"},
      {1063, "Battery Voltage"},
      {1065, "Output Current"},
      {1067, "Battery Current"},
      {1069, "Error Flags"},
      {1050, "Throttle Position"},
      {1051, "Controller Temperature"},
      {1053, "Battery Voltage"},
      {1054, "Output Current"},
      {1055, "Battery Current"},
      {1056, "Error Flags"},
      {1057, "Start"},
      {1085, "Select All"},
      {1086, "Clear All"},
      {1087, "Log to File"},
      {1048, "Refresh"},
      {1088, "Continuous"},
      {1093, "1 Minute"}},
     {1057, 1085, 1086, 1087, 1058, 1059, 1063, 1065, 1067, 1069, 1048, 1088, 1089, 1090, 1091,
      1092, 1093},
     {}},
    {"MonitorPlot",
     [](CLink&) { return std::make_unique<CMonitorPlot>(); },
     {{"plotView", "Monitor plot"},
      // On Linux a combo box is named by its choice; "Time span" is its
      // description.
      {"plotSpan", "Last minute"},
      {"plotPause", "Pause"},
      {"plotOpen", "Open Log..."},
      {"plotLive", "Live"},
      {"plotPng", "Save PNG..."},
      {"plotCsv", "Save CSV..."},
      {"plotCursor", "Values at the pointer"}},
     // The pointer values take the focus only from a click, to copy them.
     {"plotSpan", "plotPause", "plotOpen", "plotLive", "plotPng", "plotCsv", "plotCursor"},
     {}},
    {"MemoryViewer",
     [](CLink& link) { return std::make_unique<CMemoryDlg>(ViewerMode::WriteFlash, link); },
     {{1000, "Read Flash"},
      {1001, "Write Flash"},
      {1004, "Read Ram"},
      {1010, "Address Low"},
      {1030, "Write"},
      {1031, "Reset"},
      {1032, "Exit"},
      {1040, "Status"}},
     {1000, 1001, 1002, 1003, 1004, 1010, 1011, 1012, 1013, 1030, 1031, 1032},
     {}},
};

// Builds the row's window on the link inherited from SimLinkTest and hands it, already on screen,
// to the test body.
class WindowHelpTest : public SimLinkTest, public testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        // Comes first, because the window made next is given the inherited link.
        SimLinkTest::SetUp();
        window = GetParam().make(link);
        window->show();
        // A fatal failure in SetUp makes googletest skip the test body, so the checks never run on
        // a window that did not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Destroys the window here, while the base class and its link still exist.
    void TearDown() override { window.reset(); }

    std::unique_ptr<QWidget> window;
};

TEST_P(WindowHelpTest, EveryControlHasItsNameAndHelp)
{
    helpcheck::ExpectNamesAndHelp(*window, GetParam().names);
}

TEST_P(WindowHelpTest, TabGoesThroughTheControlsInTheirOrder)
{
    const std::vector<ControlKey>& order = GetParam().tabOrder;
    // The walk starts from the row's first key, and both sequences must agree in length as well as
    // in order.
    EXPECT_EQ(helpcheck::TabOrder(*window, order.front()), helpcheck::Keys(order));
}

TEST_P(WindowHelpTest, NoTwoControlsShareAnAltLetterUnlessTheTextsDo)
{
    // Compared for equality, so a listed clash that has disappeared fails too and the row must be
    // brought up to date.
    EXPECT_EQ(helpcheck::Clashes(helpcheck::Mnemonics(*window)), GetParam().clashes);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowHelpTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& param) {
                             // Becomes the last part of the test's name, as in
                             // "Windows/WindowHelpTest.EveryControlHasItsNameAndHelp/Monitor".
                             // googletest accepts only letters, digits and underscores there, and
                             // no duplicates, which limits what a row may use as its window name.
                             return std::string(param.param.window);
                         });

// The factory image (a ZL-100) as the Control Panel's first read shows it.
struct SpokenValue {
    int slider;
    const char* spoken;
};

// The voltages come from stored counts of about 0.1026 V each: 166 is position 10 on a scale
// starting at 156 and shows 17.0, and 487 is position 195 from 292 and shows 50.0. The other four
// are the stored numbers themselves.
constexpr SpokenValue kFirstRead[] = {
    {controlpanel::kMaxOutputCurrentSlider, "80 percent"},
    {controlpanel::kUnderVoltageSlider, "17.0 Volts"},
    {controlpanel::kOverVoltageSlider, "50.0 Volts"},
    {controlpanel::kThrottleUpRateSlider, "3 of 15"},
    {controlpanel::kThrottleDownRateSlider, "7 of 15"},
    {controlpanel::kBrakeCurrentSlider, "60 percent"},
};

TEST_F(ControlPageTest, ASliderIsSpokenAsItsParameterWithTheValueShownAndItsUnit)
{
    Activate();
    for (const SpokenValue& row : kFirstRead) {
        // A mismatch does not end the loop, and the slider's id is printed with it, so one run
        // names each slider that is wrong.
        EXPECT_EQ(Accessible(Slider(row.slider), QAccessible::Description).toStdString(),
                  row.spoken)
            << row.slider;
    }
    // One step takes the rate from 3 to 4. The description has to follow the user's moves as well
    // as the values read from the controller.
    Key(controlpanel::kThrottleUpRateSlider, Qt::Key_Right);
    EXPECT_EQ(Accessible(Slider(controlpanel::kThrottleUpRateSlider), QAccessible::Description),
              "4 of 15");
    // Position 11 is count 167, about 17.13 V. The label and the description are both checked, so
    // the spoken value cannot drift from the shown one.
    Key(controlpanel::kUnderVoltageSlider, Qt::Key_Right);
    EXPECT_EQ(Text(controlpanel::kUnderVoltageValue), "17.1");
    EXPECT_EQ(Accessible(Slider(controlpanel::kUnderVoltageSlider), QAccessible::Description),
              "17.1 Volts");
}

struct ModelRanges {
    uint8_t code;
    const char* under;
    const char* over;
};

// The model name is part of each text. ZL-103 and ZL-107 share the range 30.0-90.0, so for the
// over voltage only the name tells a fresh tip from the one left by the row before.
constexpr ModelRanges kModels[] = {
    {8, "8.5-16.0 Volts on this model (ZL-108)", "15.0-30.0 Volts on this model (ZL-108)"},
    {3, "16.0-40.0 Volts on this model (ZL-103)", "30.0-90.0 Volts on this model (ZL-103)"},
    {7, "16.0-60.0 Volts on this model (ZL-107)", "30.0-90.0 Volts on this model (ZL-107)"},
};

TEST_F(ControlPageTest, TheVoltageHelpGivesTheRangeOfTheModelLastRead)
{
    const auto tip = [this](int id) { return Slider(id).toolTip().toStdString(); };
    Activate();
    // Checked before any model is written, so this covers the range set by the page's first read.
    EXPECT_THAT(tip(controlpanel::kUnderVoltageSlider),
                testing::HasSubstr("16.0-40.0 Volts on this model (ZL-100)"));
    EXPECT_THAT(tip(controlpanel::kOverVoltageSlider),
                testing::HasSubstr("30.0-60.0 Volts on this model (ZL-100)"));
    for (const ModelRanges& model : kModels) {
        // Changes only the simulated controller's memory. The page learns of the new model when
        // Refresh reads it again, so the press has to follow.
        sim.SetEeprom(127, model.code);
        Press(controlpanel::kRefresh);
        EXPECT_THAT(tip(controlpanel::kUnderVoltageSlider), testing::HasSubstr(model.under));
        EXPECT_THAT(tip(controlpanel::kOverVoltageSlider), testing::HasSubstr(model.over));
        EXPECT_EQ(Slider(controlpanel::kUnderVoltageSlider).whatsThis(),
                  Slider(controlpanel::kUnderVoltageSlider).toolTip());
    }
    // The rates and the currents say what a higher value does, whatever the
    // model.
    for (int id : {controlpanel::kThrottleUpRateSlider, controlpanel::kThrottleDownRateSlider,
                   controlpanel::kBrakeCurrentSlider, controlpanel::kMaxOutputCurrentSlider})
        EXPECT_THAT(tip(id), testing::HasSubstr("A higher value")) << id;
}

TEST_F(ControlPageTest, ASliderWithTheFocusFramesItselfInTheHighlightColour)
{
    CTrackBar& slider = Slider(controlpanel::kThrottleUpRateSlider);
    CTrackBar& other = Slider(controlpanel::kBrakeCurrentSlider);
    // A widget has the keyboard focus only while its window is the active one, so the hasFocus
    // checks below depend on this and on the wait.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // Read after activation, since a widget's palette may give different colours for active and
    // inactive windows.
    const QColor highlight = slider.palette().color(QPalette::Highlight);
    // Down the middle of the left edge, where only the frame paints.
    const auto edge = [&slider] {
        // Grabs anew at each call, so the same lambda serves before and after the focus moves. The
        // row is taken from the image's own height, which keeps it in the middle on a scaled
        // display.
        const QImage image = slider.grab().toImage();
        return image.pixelColor(0, image.height() / 2);
    };

    slider.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(slider.hasFocus());
    EXPECT_EQ(edge(), highlight);
    // Giving the focus to another slider takes it from the first, which must then drop its frame.
    other.setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(slider.hasFocus());
    EXPECT_NE(edge(), highlight);
}

// Adds nothing to the base but a suite name; the test builds its page itself.
class MonitorHelpTest : public SimLinkTest {};

struct GaugeSpoken {
    // The id of the readout, not of the gauge's tick box: 1053 shows the battery voltage, 1063
    // ticks it.
    int readout;
    uint8_t ram;   // the variable's low byte
    uint8_t value; // stored there
    const char* spoken;
};

// One byte each (the high bytes are set to 0): what a screen reader hears
// after the readouts have been refreshed.
constexpr GaugeSpoken kGaugeValues[] = {
    {1050, 0x20, 255, "100 percent"},
    {1053, 0x39, 97, "10.0 Volts"},
    {1054, 0x60, 57, "57.0 Amps"},
    {1056, 0x3B, 0xA5, "0xA5"},
};

TEST_F(MonitorHelpTest, AReadoutIsSpokenWithTheValueItShowsAndItsUnit)
{
    CMonitor page(link);
    page.show();
    for (const GaugeSpoken& row : kGaugeValues) {
        // The low byte goes to the given address and a zero to the next, so the word equals the
        // value: 97 at 0x39 and 0 at 0x3A make 97 counts, about 9.95 V, spoken as "10.0 Volts".
        // The rows' byte pairs do not overlap, so none overwrites another.
        sim.SetRam(row.ram, row.value);
        sim.SetRam(static_cast<uint8_t>(row.ram + 1), 0);
    }
    // One press serves all rows, with no box ticked, because Refresh reads every gauge regardless.
    // The checks follow without a wait and so rely on the readouts being up to date when the click
    // returns.
    QTest::mouseClick(FindControl<QPushButton>(page, monitorpage::kRefresh), Qt::LeftButton);
    for (const GaugeSpoken& row : kGaugeValues) {
        QWidget* readout = FindControl(page, row.readout);
        // Fatal, because the pointer is dereferenced next.
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(Accessible(*readout, QAccessible::Description).toStdString(), row.spoken)
            << row.readout;
    }
}

} // namespace
