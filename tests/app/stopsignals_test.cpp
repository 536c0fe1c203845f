// SIGINT, SIGTERM and SIGHUP close the main window the way "&Exit" does: settings
// written, port released. A dialog open at that moment is answered as
// cancelled first.
#include "app/commandids.h"
#include "app/stopsignals.h"
#include "tests/app/framefixture.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <csignal>

using apptest::FrameTest;
using apptest::StoredValue;
using apptest::WaitUntil;

namespace {

class StopSignalsTest : public FrameTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(stop.IsInstalled());
        // On a page that does not read the controller by itself.
        StoreSimPort({{"View", 1}});
        Load();
        frame->show();
        QObject::connect(&stop, &CStopSignals::StopRequested, frame.data(),
                         &CMainFrame::OnStopRequested);
    }

    // The window went the orderly way: settings written, device free.
    void ExpectClosedInOrder()
    {
        ASSERT_TRUE(WaitUntil([&] { return frame.isNull(); }));
        EXPECT_EQ(StoredValue("View").toInt(), 1);
        EXPECT_EQ(StoredValue("ComPort").toString(), SimPort());
        CSerialPort other(sim.SlavePath());
        EXPECT_TRUE(other.Open());
    }

    CStopSignals stop;
};

TEST_P(StopSignalsTest, ClosesTheWindowLikeExit)
{
    ASSERT_EQ(raise(GetParam()), 0);
    ExpectClosedInOrder();
}

TEST_P(StopSignalsTest, AnswersAnOpenDialogFirst)
{
    bool raised = false;
    apptest::OnNextModal<QDialog>([&](QDialog*) { raised = raise(GetParam()) == 0; });
    // Returns once the stop request has cancelled the About box.
    ASSERT_TRUE(frame->SendCommand(command::kAbout));
    EXPECT_TRUE(raised);
    ExpectClosedInOrder();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalsTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGINT    ? "Interrupt"
                                                : p.param == SIGTERM ? "Terminate"
                                                                     : "HangUp");
                         });

TEST(StopSignalsHandlerTest, PreviousHandlerComesBack)
{
    struct sigaction before = {};
    sigaction(SIGTERM, nullptr, &before);
    {
        CStopSignals stop;
        ASSERT_TRUE(stop.IsInstalled());
        struct sigaction during = {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
