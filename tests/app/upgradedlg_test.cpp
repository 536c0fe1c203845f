// The progress dialog of a long operation over the real main window: what
// it disables while it lives, the link's cancel source it sets, what Cancel,
// Escape and the close box do, its range, a close of the window met while
// pumping (held back, cancelling nothing), an owner that leaves by an
// exception, and a click on a window disabled under it, which leaves it the
// keyboard.
#include "dialogs/longoperation.h"
#include "dialogs/monitorplot.h"
#include "dialogs/upgradedlg.h"
#include "pages/control.h"
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"
#include "widgets/controlid.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

class UpgradeDlgTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
        StartAndRefresh();
    }

    std::unique_ptr<CLongOperation> Open(int lower = 0, int upper = 256)
    {
        return std::make_unique<CLongOperation>(
            frame.data(), &frame->Sheet(), frame->LongOperations(), frame->Link(),
            QStringLiteral("Reading Throttle Table..."), lower, upper);
    }
};

enum class Way { CancelButton, Escape, CloseBox };

class UpgradeDlgCancelTest : public UpgradeDlgTest, public testing::WithParamInterface<Way> {};

// The windows disabled under the dialog.
enum class Clicked { MainWindow, Plot };

class UpgradeDlgFocusTest : public UpgradeDlgTest, public testing::WithParamInterface<Clicked> {};

} // namespace

TEST_F(UpgradeDlgTest, WhileItLivesOnlyItTakesInput)
{
    auto operation = Open();
    CUpgradeDlg* dialog = &operation->Dialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Korvane Motor Control Monitor"));
    EXPECT_EQ(dialog->Message(), QStringLiteral("Reading Throttle Table..."));
    EXPECT_EQ(dialog->Position(), 0);
    EXPECT_EQ(dialog->size(), QSize(279, 128)); // 186 x 79 units
    // A caption with a close box only.
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_FALSE(frame->Sheet().isEnabled());
    auto* cancel = FindControl<QPushButton>(*dialog, CUpgradeDlg::kCancelId);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(cancel->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(frame->LongOperations().IsRunning());
    // Its Cancel ends the wait of the transaction in flight too.
    EXPECT_EQ(frame->Link().GetCancelSource(), &dialog->CancelSource());

    // The pages and the menu take nothing meanwhile.
    const std::size_t before = sim.RequestCount();
    QWidget& page = frame->Sheet().ControlPage();
    QTest::mouseClick(FindControl<QPushButton>(page, controlpanel::kRefresh), Qt::LeftButton);
    QTest::keyClick(frame.data(), Qt::Key_S, Qt::AltModifier);
    dialog->PumpMessages();
    EXPECT_EQ(sim.RequestCount(), before);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    operation.reset();
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(frame->Sheet().isEnabled());
    EXPECT_FALSE(frame->LongOperations().IsRunning());
    EXPECT_EQ(frame->Link().GetCancelSource(), &frame->StopSource());
    QTest::mouseClick(FindControl<QPushButton>(page, controlpanel::kRefresh), Qt::LeftButton);
    EXPECT_GT(sim.RequestCount(), before);
}

TEST_P(UpgradeDlgCancelTest, OnlySetsTheFlagAndTheDialogStays)
{
    auto operation = Open();
    CUpgradeDlg* dialog = &operation->Dialog();
    EXPECT_FALSE(dialog->IsCancelled());
    switch (GetParam()) {
    case Way::CancelButton:
        QTest::mouseClick(FindControl<QPushButton>(*dialog, CUpgradeDlg::kCancelId),
                          Qt::LeftButton);
        break;
    case Way::Escape: QTest::keyClick(dialog, Qt::Key_Escape); break;
    case Way::CloseBox: dialog->close(); break;
    }
    dialog->PumpMessages();
    EXPECT_TRUE(dialog->IsCancelled());
    EXPECT_TRUE(dialog->CancelSource().IsCancelled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(frame->isEnabled());
    // For good: nothing the owner does takes it back.
    dialog->SetPos(100);
    dialog->PumpMessages();
    EXPECT_TRUE(dialog->IsCancelled());
}

// The generator gives each case a readable suffix, such as
// Ways/UpgradeDlgCancelTest.OnlySetsTheFlagAndTheDialogStays/Escape; gtest wants these names
// unique.
INSTANTIATE_TEST_SUITE_P(Ways, UpgradeDlgCancelTest,
                         testing::Values(Way::CancelButton, Way::Escape, Way::CloseBox),
                         [](const testing::TestParamInfo<Way>& p) {
                             switch (p.param) {
                             case Way::CancelButton: return std::string("CancelButton");
                             case Way::Escape: return std::string("Escape");
                             case Way::CloseBox: return std::string("CloseBox");
                             }
                             return std::string();
                         });

TEST_F(UpgradeDlgTest, ARangeBeyondSixteenBitsFillsTheBarOnce)
{
    auto operation = Open(0, 300000);
    CUpgradeDlg* dialog = &operation->Dialog();
    EXPECT_EQ(dialog->Minimum(), 0);
    EXPECT_EQ(dialog->Maximum(), 300000);
    for (int position : {0, 65535, 65536, 150000, 300000}) {
        dialog->SetPos(position);
        EXPECT_EQ(dialog->Position(), position);
    }
    dialog->SetMessage("Writing FLASH memory...");
    dialog->SetRange(0, 300000);
    EXPECT_EQ(dialog->Position(), 0);
    EXPECT_EQ(dialog->Message(), QStringLiteral("Writing FLASH memory..."));
}

TEST_F(UpgradeDlgTest, ACloseOfTheWindowDuringThePumpWaitsForTheOperationsEnd)
{
    {
        auto operation = Open();
        CUpgradeDlg* dialog = &operation->Dialog();
        QTimer::singleShot(0, frame.data(), [this] { frame->close(); });
        for (int step = 0; step < 20; ++step) {
            dialog->SetPos(step);
            dialog->PumpMessages();
            QTest::qSleep(5);
        }
        // The close is held back and cancels nothing: the window and its
        // port are still there while the operation runs to its end.
        EXPECT_TRUE(frame->LongOperations().StopRequested());
        EXPECT_FALSE(dialog->IsCancelled());
        dialog->PumpMessages();
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(frame->Link().IsOpen());
    }
    // The operation over, the close goes ahead.
    EXPECT_TRUE(WaitUntil([&] { return frame.isNull(); }));
}

TEST_F(UpgradeDlgTest, AnOwnerLeavingByAnExceptionGetsBothWindowsBack)
{
    try {
        auto operation = Open();
        CUpgradeDlg* dialog = &operation->Dialog();
        dialog->PumpMessages();
        throw std::runtime_error("the operation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(frame->Sheet().isEnabled());
    EXPECT_FALSE(frame->LongOperations().IsRunning());
    EXPECT_EQ(frame->Link().GetCancelSource(), &frame->StopSource());
}

TEST_P(UpgradeDlgFocusTest, AClickOnADisabledWindowLeavesTheKeyboardWithTheDialog)
{
    QWidget* clicked = frame.data();
    if (GetParam() == Clicked::Plot) {
        frame->OnMonitorPlot();
        clicked = frame->MonitorPlot();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clicked));
    }
    auto operation = Open();
    CUpgradeDlg* dialog = &operation->Dialog();
    ASSERT_TRUE(
        WaitUntil([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
    ASSERT_FALSE(clicked->isEnabled());

    std::vector<QWindow*> activated;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, dialog,
                     [&](QWindow* window) { activated.push_back(window); });
    // A window manager activates the window a click lands on; the offscreen
    // platform has none, so the test does what it would.
    const QPoint inside = clicked->rect().center();
    QTest::mousePress(clicked, Qt::LeftButton, {}, inside);
    clicked->activateWindow();
    QTest::mouseRelease(clicked, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(WaitUntil([&] {
        return std::find(activated.begin(), activated.end(), clicked->windowHandle()) !=
               activated.end();
    }));
    EXPECT_TRUE(
        WaitUntil([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));

    // Escape goes where a keyboard sends it: to the window with the focus.
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    dialog->PumpMessages();
    EXPECT_TRUE(dialog->IsCancelled());
}

INSTANTIATE_TEST_SUITE_P(Windows, UpgradeDlgFocusTest,
                         testing::Values(Clicked::MainWindow, Clicked::Plot),
                         [](const testing::TestParamInfo<Clicked>& p) {
                             return std::string(p.param == Clicked::Plot ? "Plot" : "MainWindow");
                         });
