// Alt+letter in the main window where a page control and a menu claim the
// same letter ("&Set" and "&Settings"): one press, settled by whether the
// control can be used.
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSlider>

#include <gtest/gtest.h>

using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

// Sends Alt+letter to the real window and checks which of a page button and a menu answers, with
// the focus in three places. SetUp starts the window against the simulator, then looks up the
// widgets on the current page. Press puts the focus where the test parameter says and sends the
// key to that widget, after which a test waits for a popup or a click. The clicks are counted in
// setClicks, so a test can tell one press from none or from two.
template <typename T> T* ByText(QWidget* parent, const QString& text)
{
    for (T* widget : parent->findChildren<T*>())
        if (widget->text() == text)
            return widget;
    return nullptr;
}

enum class Focus { Window, Slider, CheckBox };

class MnemonicTest : public FrameTest, public testing::WithParamInterface<Focus> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The port is stored first so that the window finds it when it starts.
        StoreSimPort();
        StartAndRefresh();
        frame->activateWindow();
        page = frame->Sheet().currentWidget();
        set = ByText<QAbstractButton>(page, "&Set");
        plugBrake = ByText<QCheckBox>(page, "Plug Brake");
        settings = frame->findChild<QMenu*>("menuSettings");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(set, nullptr);
        ASSERT_NE(plugBrake, nullptr);
        ASSERT_NE(settings, nullptr);
        QObject::connect(set, &QAbstractButton::clicked, [this] { ++setClicks; });
    }

    void TearDown() override
    {
        // The active popup belongs to the whole application, so a menu that a test left open is
        // closed before the window goes.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        FrameTest::TearDown();
    }

    // Gives the focus to the widget the case names and presses the keys there.
    void Press(Qt::Key key)
    {
        QWidget* target = frame.data();
        switch (GetParam()) {
        case Focus::Window: frame->setFocus(); break;
        case Focus::Slider: target = page->findChild<QSlider*>(); break;
        case Focus::CheckBox: target = plugBrake; break;
        }
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, key, Qt::AltModifier);
    }

    QWidget* page = nullptr;
    QAbstractButton* set = nullptr;
    QCheckBox* plugBrake = nullptr;
    QMenu* settings = nullptr;
    int setClicks = 0;
};

std::string FocusName(const testing::TestParamInfo<Focus>& info)
{
    switch (info.param) {
    case Focus::Window: return "FocusOnTheWindow";
    case Focus::Slider: return "FocusOnASlider";
    case Focus::CheckBox: return "FocusOnACheckBox";
    }
    return "";
}

} // namespace

TEST_P(MnemonicTest, SharedLetterOpensTheMenuWhileThePageControlIsDisabled)
{
    ASSERT_FALSE(set->isEnabled()); // nothing changed since the read
    Press(Qt::Key_S);
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == settings; }));
    EXPECT_EQ(setClicks, 0);
}

TEST_P(MnemonicTest, SharedLetterPressesThePageControlWhileItIsEnabled)
{
    plugBrake->click();
    ASSERT_TRUE(set->isEnabled());
    // Taken after the click on Plug Brake, so that requests made up to here are not counted as
    // Set's.
    const std::size_t before = sim.RequestCount();
    Press(Qt::Key_S);
    ASSERT_TRUE(WaitUntil([&] { return setClicks == 1; }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The click wrote the change, and Set is off again.
    EXPECT_GT(sim.RequestCount(), before);
    EXPECT_FALSE(set->isEnabled());
}

TEST_P(MnemonicTest, LettersOnlyOneSideClaimsAreLeftAsTheyWere)
{
    int refreshes = 0;
    QObject::connect(ByText<QAbstractButton>(page, "&Refresh"), &QAbstractButton::clicked,
                     [&] { ++refreshes; });
    Press(Qt::Key_R);
    EXPECT_TRUE(WaitUntil([&] { return refreshes == 1; }));
    Press(Qt::Key_T);
    EXPECT_TRUE(WaitUntil([&] {
        return QApplication::activePopupWidget() == frame->findChild<QMenu*>("menuTools");
    }));
}

// FocusName supplies the last part of the test name, as in
// Window/MnemonicTest.LettersOnlyOneSideClaimsAreLeftAsTheyWere/FocusOnASlider.
INSTANTIATE_TEST_SUITE_P(Window, MnemonicTest,
                         testing::Values(Focus::Window, Focus::Slider, Focus::CheckBox), FocusName);
