// SIGINT, SIGTERM and SIGHUP close the main window the way "&Exit" does: settings
// written, port released. A dialog open at that moment is answered as
// cancelled first, and a wait for a reply that the signal meets ends at once,
// at start-up and under a long operation alike, however long the retries
// would take.
#include "app/commandids.h"
#include "app/stopsignals.h"
#include "dialogs/upgradedlg.h"
#include "pages/propsheet.h"
#include "pages/throttle.h"
#include "platform/manualresetevent.h"
#include "platform/waitany.h"
#include "tests/app/framefixture.h"
#include "widgets/controlid.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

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
        frame->ConnectStopSignals(stop);
        frame->show();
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

// Ends the link's waits from another thread when the window has not begun
// to close within kRescueMs, so that a stop the window misses fails the
// test instead of holding it for the hours that 99 attempts of 99 waits of
// a minute take. Taken off when the window begins to close (its close
// event) or the test ends, while the window and its link are still there.
class WaitRescue : public QObject {
public:
    static constexpr int kRescueMs = 10000;

    explicit WaitRescue(CMainFrame& frame) : m_link(frame.Link())
    {
        frame.installEventFilter(this);
        m_thread = std::thread([this] {
            if (platform::WaitAny({&m_off}, {}, kRescueMs).status ==
                platform::WaitStatus::Timeout) {
                m_fired = true;
                m_link.SignalShutdown();
            }
        });
    }
    ~WaitRescue() override { Off(); }
    WaitRescue(const WaitRescue&) = delete;
    WaitRescue& operator=(const WaitRescue&) = delete;

    bool Fired() const { return m_fired.load(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            Off();
        return false;
    }

private:
    void Off()
    {
        m_off.Set();
        if (m_thread.joinable())
            m_thread.join();
    }

    CLink& m_link;
    platform::ManualResetEvent m_off;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// A controller that falls silent while the link retries 99 times with
// waits of a minute, the longest the settings allow: the stop signal comes
// from the simulator's thread, to the process, once the first unanswered
// request is on the line.
class StopDuringAWaitTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort({{"View", 1}});
    }

    void TearDown() override
    {
        sim.SetTraceListener(nullptr);
        FrameTest::TearDown();
    }

    void LoadWatched()
    {
        Load();
        frame->ConnectStopSignals(stop);
    }

    void FallSilentWithLongRetries()
    {
        frame->Link().SetRetries(99);
        frame->Link().SetRetryDelay(60000);
        sim::SimFaults faults;
        faults.silent = true;
        sim.SetFaults(faults);
    }

    void StopAtTheNextRequest()
    {
        sim.SetTraceListener([this](const sim::TraceEntry& e) {
            if (e.kind == sim::TraceEntry::Kind::Request && !signalled.exchange(true))
                kill(getpid(), SIGTERM);
        });
    }

    // Closed in order without the rescue's help: settings written (the
    // store began without a log level), device free.
    void ExpectClosedInOrder(const WaitRescue& rescue)
    {
        ASSERT_TRUE(WaitUntil([&] { return frame.isNull(); }, 2 * WaitRescue::kRescueMs));
        EXPECT_TRUE(signalled.load());
        EXPECT_FALSE(rescue.Fired());
        EXPECT_EQ(StoredValue("View").toInt(), 1);
        EXPECT_TRUE(StoredValue("LogLevel").isValid());
        EXPECT_EQ(StoredValue("RetryDelay").toInt(), 60000);
        CSerialPort other(sim.SlavePath());
        EXPECT_TRUE(other.Open());
    }

    CStopSignals stop;
    std::atomic<bool> signalled{false};
};

TEST_F(StopDuringAWaitTest, AtStartUpTheFirstReadEndsAndTheWindowCloses)
{
    ASSERT_TRUE(stop.IsInstalled());
    LoadWatched();
    FallSilentWithLongRetries();
    WaitRescue rescue(*frame);
    StopAtTheNextRequest();
    // The Control Panel's first read of the controller begins.
    frame->show();
    ExpectClosedInOrder(rescue);
}

TEST_F(StopDuringAWaitTest, UnderALongOperationItEndsAndTheWindowCloses)
{
    ASSERT_TRUE(stop.IsInstalled());
    LoadWatched();
    frame->show();
    CThrottle& page = frame->Sheet().ThrottlePage();
    ASSERT_TRUE(WaitUntil([&] { return page.StoredCurve() != nullptr; }));

    // The throttle table read again; at its 16th entry the controller
    // falls silent.
    QTimer arm;
    arm.setInterval(0);
    QObject::connect(&arm, &QTimer::timeout, [&] {
        CUpgradeDlg* dialog = frame->findChild<CUpgradeDlg*>();
        if (dialog != nullptr && dialog->Position() >= 16 && !sim.GetFaults().silent) {
            FallSilentWithLongRetries();
            StopAtTheNextRequest();
        }
    });
    WaitRescue rescue(*frame);
    arm.start();
    QTest::mouseClick(FindControl<QPushButton>(page, throttlepage::kRefresh), Qt::LeftButton);
    arm.stop();
    ExpectClosedInOrder(rescue);
}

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
