// The Control Panel's template: every control where the page's dialog
// template puts it (dialog units at 1.5 x 1.625 pixels), with its
// identifier and text, nothing clipped and nothing overlapping.
#include "link/link.h"
#include "pages/control.h"
#include "tests/support/memorylog.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace controlpanel;

namespace {

// One control as EveryControlStandsWhereTheTemplatePutsIt checks it: the name finds the widget,
// the text must equal what TextOf returns, and the rectangle is turned into pixels before it is
// compared. An id of 0 skips the lookup by identifier.
struct Placed {
    const char* name; // the control's object name in the template
    int id;           // 0 where the template gives none
    const char* text;
    int x, y, width, height; // dialog units
};

// The Control Panel's controls as its dialog template has them.
const std::vector<Placed> kTemplate = {
    {"modelCaption", 0, "Model", 7, 15, 20, 8},
    {"modelName", kModelName, "UNKNOWN", 38, 15, 70, 8},
    {"switchesBox", 0, "Switches", 117, 15, 101, 46},
    {"highPedalDisable", kHighPedalDisable, "High Pedal Disable", 129, 28, 76, 10},
    {"plugBrake", kPlugBrake, "Plug Brake", 129, 44, 51, 10},
    {"setButton", kSet, "&Set", 262, 8, 50, 14},
    {"defaultsButton", kDefaults, "&Defaults", 262, 30, 50, 14},
    {"refreshButton", kRefresh, "&Refresh", 262, 52, 50, 14},
    {"settingsBox", 0, "Settings", 7, 74, 305, 114},
    {"maxOutputCurrentValue", kMaxOutputCurrentValue, "0", 107, 88, 25, 8},
    {"maxOutputCurrentUnit", 0, "%", 141, 88, 21, 8},
    {"maxOutputCurrentSlider", kMaxOutputCurrentSlider, "", 178, 88, 123, 12},
    {"underVoltageValue", kUnderVoltageValue, "16.0", 107, 104, 25, 8},
    {"underVoltageUnit", 0, "Volts", 141, 104, 21, 8},
    {"underVoltageSlider", kUnderVoltageSlider, "", 178, 104, 123, 12},
    {"overVoltageValue", kOverVoltageValue, "30.0", 107, 120, 25, 8},
    {"overVoltageUnit", 0, "Volts", 141, 120, 21, 8},
    {"overVoltageSlider", kOverVoltageSlider, "", 178, 120, 123, 12},
    {"throttleUpRateValue", kThrottleUpRateValue, "0", 107, 136, 25, 8},
    {"throttleUpRateSlider", kThrottleUpRateSlider, "", 178, 136, 123, 12},
    {"throttleDownRateValue", kThrottleDownRateValue, "0", 107, 152, 25, 8},
    {"throttleDownRateSlider", kThrottleDownRateSlider, "", 178, 152, 123, 12},
    {"brakeCurrentValue", kBrakeCurrentValue, "0", 107, 168, 25, 8},
    {"brakeCurrentUnit", 0, "%", 141, 168, 21, 8},
    {"brakeCurrentSlider", kBrakeCurrentSlider, "", 178, 169, 123, 12},
};

// The row captions stand at x 21 on their rows; the template leaves their
// width to the space before the value labels.
const std::vector<std::pair<const char*, int>> kCaptions = {
    {"Maximum Output Current", 88}, {"Under Voltage", 104},      {"Over Voltage", 120},
    {"Throttle Up Rate", 136},      {"Throttle Down Rate", 152}, {"Brake Current", 168},
};

// A template rectangle is mapped corner by corner, each rounded to the
// nearest pixel.
int Horizontal(int units)
{
    // Adding 0.5 before floor rounds halves up, so x 7 (10.5 pixels) becomes 11. Sizes must be
    // taken as the difference of two mapped edges: the Switches box runs from 117 to 218, which is
    // 176 to 327, or 151 pixels, while mapping its width of 101 alone would give 152.
    return static_cast<int>(std::floor(units * 1.5 + 0.5));
}
int Vertical(int units)
{
    // The same height can come out differently on different rows. Set, 14 units high from y 8,
    // runs from 13 to 36 and is 23 pixels high; Refresh, also 14 units but from y 52, runs from 85
    // to 107 and is 22.
    return static_cast<int>(std::floor(units * 1.625 + 0.5));
}

// Gives the visible text of whichever kind of widget this is, so that the tests can treat labels,
// buttons and group boxes alike. Check boxes and push buttons both come through the
// QAbstractButton branch, and their text still holds the '&' of a shortcut.
QString TextOf(const QWidget& w)
{
    if (auto* label = qobject_cast<const QLabel*>(&w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(&w))
        return box->title();
    // Sliders and other widgets without a caption end here; NoTextIsClipped skips them because of
    // the empty result.
    return {};
}

class ControlLayoutTest : public testing::Test {
protected:
    // Finds a control by object name at any depth below the page. It returns a reference, so a
    // missing name is thrown as an exception, which ends the test with the name in the message
    // instead of going on with a null pointer.
    QWidget& Named(const char* name)
    {
        auto* w = page.findChild<QWidget*>(QString::fromLatin1(name));
        if (w == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *w;
    }

    // The order of these three matters: members are built from top to bottom and destroyed in
    // reverse, so the log exists before the link that is given it, and the link before the page.
    // The link is not opened here, as the layout needs no controller.
    MemoryLog log{0};
    CLink link{log};
    CControl page{link};
};

} // namespace

TEST_F(ControlLayoutTest, ThePageHasTheTemplatesSizeAndCaption)
{
    EXPECT_EQ(page.windowTitle(), "Control Panel");
    // 320 by 204 units are 480 by 332 pixels (331.5 rounded up). With the minimum and maximum
    // equal to the hint, the page cannot be resized, so fixed positions stay valid.
    EXPECT_EQ(page.sizeHint(), QSize(Horizontal(320), Vertical(204)));
    EXPECT_EQ(page.minimumSize(), page.sizeHint());
    EXPECT_EQ(page.maximumSize(), page.sizeHint());
}

TEST_F(ControlLayoutTest, EveryControlStandsWhereTheTemplatePutsIt)
{
    for (const Placed& p : kTemplate) {
        SCOPED_TRACE(p.name);
        QWidget& w = Named(p.name);
        EXPECT_EQ(TextOf(w), QString::fromLatin1(p.text));
        if (p.id != 0) {
            // Comparing addresses proves that the name and the identifier lead to the same widget,
            // not merely that both exist.
            EXPECT_EQ(FindControl(page, p.id), &w);
        }
        EXPECT_EQ(w.x(), Horizontal(p.x));
        EXPECT_EQ(w.y(), Vertical(p.y));
        // Height has to match exactly; unlike the width below, it has no allowance for a larger
        // font.
        EXPECT_EQ(w.height(), Vertical(p.y + p.height) - Vertical(p.y));
        const int width = Horizontal(p.x + p.width) - Horizontal(p.x);
        // Only a text that needs more room grows, to the right, as far as
        // it needs.
        if (w.width() != width) {
            EXPECT_GT(w.width(), width);
            // A control that is wider than the template may be exactly as wide as its size hint
            // and no wider. Its left edge was already checked above, so the growth can only be to
            // the right.
            EXPECT_EQ(w.width(), w.sizeHint().width());
        }
    }
}

TEST_F(ControlLayoutTest, TheRowCaptionsLineUpWithTheirValues)
{
    for (const auto& [text, y] : kCaptions) {
        SCOPED_TRACE(text);
        QLabel* caption = nullptr;
        // The captions are found by their text, as kCaptions holds no object names. If two labels
        // had the same text, the last one found would be checked.
        for (QLabel* label : page.findChildren<QLabel*>())
            if (label->text() == QString::fromLatin1(text))
                caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->x(), Horizontal(21));
        EXPECT_EQ(caption->y(), Vertical(y));
        // QRect::right() is the last column inside the rectangle, hence the - 1. The value labels
        // start at pixel 161, so a caption that starts at 32 may reach column 160 at most.
        EXPECT_LE(caption->geometry().right(), Horizontal(107) - 1);
    }
}

TEST_F(ControlLayoutTest, NoTextIsClipped)
{
    for (QWidget* w : page.findChildren<QWidget*>()) {
        const QString text = TextOf(*w);
        // Group boxes are left out here, as their size follows from what they surround and not
        // from their title.
        if (text.isEmpty() || qobject_cast<QGroupBox*>(w) != nullptr)
            continue;
        SCOPED_TRACE(text.toStdString());
        if (qobject_cast<QPushButton*>(w) != nullptr) {
            // A push button's size hint includes the style's own margins, so only the text plus 8
            // pixels is required to fit. The '&' is removed because it marks the shortcut and is
            // not drawn; remove() changes the string in place, so it works on a copy.
            EXPECT_LE(w->fontMetrics().horizontalAdvance(QString(text).remove('&')) + 8,
                      w->width());
        } else {
            EXPECT_LE(w->sizeHint().width(), w->width());
        }
        EXPECT_LE(w->fontMetrics().height(), w->height());
    }
    // The widest values the labels ever show.
    for (int id : {kMaxOutputCurrentValue, kUnderVoltageValue, kOverVoltageValue,
                   kThrottleUpRateValue, kThrottleDownRateValue, kBrakeCurrentValue}) {
        // The loop above measured only the starting texts, such as "0", so the value labels are
        // measured again with longer ones.
        const QWidget* value = FindControl(page, id);
        ASSERT_NE(value, nullptr);
        EXPECT_LE(value->fontMetrics().horizontalAdvance("100"), value->width());
        EXPECT_LE(value->fontMetrics().horizontalAdvance("90.0"), value->width());
    }
}

TEST_F(ControlLayoutTest, NoTwoControlsOverlapAndTheBoxesHoldTheirs)
{
    std::vector<QWidget*> controls;
    // Only direct children are taken, so their geometries are all in the page's coordinates and
    // can be compared with each other and with page.rect(). The group boxes are left out because
    // they overlap their contents on purpose.
    for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QGroupBox*>(w) == nullptr)
            controls.push_back(w);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(page.rect().contains(controls[i]->geometry()))
            << controls[i]->objectName().toStdString();
        // Starting at i + 1 checks each pair once and never a control against itself. Rectangles
        // that only touch do not intersect, so neighbours may share an edge.
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " and "
                << controls[j]->objectName().toStdString();
    }
    const QRect switches = Named("switchesBox").geometry();
    for (const char* name : {"highPedalDisable", "plugBrake"})
        EXPECT_TRUE(switches.contains(Named(name).geometry())) << name;
    const QRect settings = Named("settingsBox").geometry();
    for (QSlider* slider : page.findChildren<QSlider*>())
        EXPECT_TRUE(settings.contains(slider->geometry())) << slider->objectName().toStdString();
}

TEST_F(ControlLayoutTest, TabGoesThroughTheSwitchesTheSlidersAndTheButtons)
{
    // Not simply top to bottom: Refresh comes before Defaults, although Defaults stands above it
    // on the page.
    const std::vector<int> expected = {kHighPedalDisable,
                                       kPlugBrake,
                                       kMaxOutputCurrentSlider,
                                       kUnderVoltageSlider,
                                       kOverVoltageSlider,
                                       kThrottleUpRateSlider,
                                       kThrottleDownRateSlider,
                                       kBrakeCurrentSlider,
                                       kSet,
                                       kRefresh,
                                       kDefaults};
    std::vector<int> order;
    QWidget* w = FindControl(page, kHighPedalDisable);
    ASSERT_NE(w, nullptr);
    do {
        // The focus chain also runs through widgets that Tab skips, such as labels, so the policy
        // decides which ones count. A widget without the identifier property gives 0 here and is
        // removed after the loop.
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w->property(kControlIdProperty).toInt());
        w = w->nextInFocusChain();
    } while (w != FindControl(page, kHighPedalDisable) && order.size() < 20);
    // The chain is a ring through the page; start it at the first control.
    order.erase(std::remove(order.begin(), order.end(), 0), order.end());
    EXPECT_EQ(order, expected);
}

TEST_F(ControlLayoutTest, TheFixedSlidersHaveTheirRangesAndNoTicks)
{
    // The two voltage sliders are missing because their ranges are not fixed: the over voltage
    // slider reaches 585 in control_set_test.cpp once the model cell holds 3.
    const std::vector<std::pair<int, int>> ranges = {{kMaxOutputCurrentSlider, 100},
                                                     {kThrottleUpRateSlider, 15},
                                                     {kThrottleDownRateSlider, 15},
                                                     {kBrakeCurrentSlider, 100}};
    for (const auto& [id, maximum] : ranges) {
        auto* slider = FindControl<QSlider>(page, id);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), maximum);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
    }
}
