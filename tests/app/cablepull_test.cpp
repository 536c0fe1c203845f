// The cable pulled (the simulator's pty closed) and, separately, the
// controller frozen (it hears and answers nothing) in the middle of each
// kind of work the window does: the work ends with "Motor controller is not
// responding", the window takes input again, and once the controller is
// back (after "&Port..." OK with its new device, for a pulled cable) the
// same work succeeds; an upgrade then finishes from the bootloader.
#include "app/commandids.h"
#include "app/framestatusbar.h"
#include "dialogs/differencesdlg.h"
#include "dialogs/portdlg.h"
#include "model/parametertable.h"
#include "pages/control.h"
#include "pages/monitor.h"
#include "pages/propsheet.h"
#include "pages/throttle.h"
#include "tests/app/framefixture.h"
#include "tests/upgrade/upgradetestsupport.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

using apptest::Control;
using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

enum class Pull { Hangup, Freeze };

class CablePullTest;

struct WindowPullCase {
    const char* name;
    // Brings the window to where the work starts (a page, a choice).
    std::function<void(CablePullTest&)> prepare;
    // Does the work; returns once it has ended, its boxes answered.
    std::function<void(CablePullTest&)> run;
    std::size_t requestsBefore; // how many of the work's requests are answered before the pull
    Pull pull;
    // Whether the work, run again with the controller back, did its job.
    std::function<bool(CablePullTest&)> succeeded;
};

std::ostream& operator<<(std::ostream& os, const WindowPullCase& c)
{
    return os << c.name;
}

class CablePullTest : public FrameTest, public testing::WithParamInterface<WindowPullCase> {
public:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
        StartAndRefresh();
        std::ofstream(m_dir.File("program.hex"))
            << HexProgram(30, [](int r) { return std::vector<int>{r, 1, r, 2, r, 3, r, 4}; });
        // Every box is recorded, "caption: text", and answered.
        QObject::connect(&m_boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            }
        });
        m_boxWatch.start(5);
    }

    CPropSheet& Pages() { return frame->Sheet(); }
    sim::SimController& Sim() { return sim; }
    CLink& Link() { return frame->Link(); }
    std::string Outcome() { return frame->Status().OutcomeText().toStdString(); }

    // An item of the "&Parameters" menu, its file dialog answered.
    void RunParametersItem(int item, const std::string& path)
    {
        apptest::OnNextModal<QFileDialog>(
            [path](QFileDialog* dialog) { apptest::ChooseInFileDialog(dialog, path); });
        QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("menuParameters"));
        ASSERT_NE(menu, nullptr);
        Q_EMIT menu->aboutToShow();
        menu->actions().at(item)->trigger();
    }
    std::string SetFile() const { return m_dir.File("set.json"); }

    void Upgrade()
    {
        const std::string path = m_dir.File("program.hex");
        apptest::OnNextModal<QFileDialog>(
            [path](QFileDialog* dialog) { apptest::ChooseInFileDialog(dialog, path); });
        frame->SendCommand(command::kUpgrade);
    }

    // The controller answers that many more requests and then nothing, so
    // the work is cut off at that point however loaded the machine is. For
    // a pulled cable the line then goes too, from another thread as it
    // would, once the first unanswered request has come.
    void PullAfter(std::size_t requests, Pull pull)
    {
        sim::SimFaults faults = sim.GetFaults();
        faults.silent = requests == 0;
        faults.silentAfterReplies = static_cast<unsigned>(requests);
        sim.SetFaults(faults);
        const std::size_t at = sim.RequestCount() + requests;
        m_puller = std::thread([this, at, pull] {
            while (sim.RequestCount() <= at && !m_stopPuller)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (m_stopPuller)
                return;
            if (pull == Pull::Hangup)
                sim.Stop();
            m_pulled = true;
        });
    }

    // The controller answering again, every fault gone.
    void Answering()
    {
        sim::SimFaults faults = sim.GetFaults();
        faults.silent = false;
        faults.silentAfterReplies = 0;
        sim.SetFaults(faults);
    }

    // The controller back: for a pulled cable on a new device, chosen in
    // the port dialog.
    void BringBack(Pull pull)
    {
        Answering();
        if (pull == Pull::Freeze)
            return;
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        WithDialogOf<CPortDlg>(command::kPort, [this](CPortDlg& dialog) {
            Control<QRadioButton>(dialog, CPortDlg::kPortIds[4]).click();
            Control<QComboBox>(dialog, CPortDlg::kPortNameId).setEditText(SimPort());
            Control<QPushButton>(dialog, CPortDlg::kOkId).click();
        });
        ASSERT_EQ(frame->Link().PortName(), sim.SlavePath());
    }

    void TearDown() override
    {
        m_stopPuller = true;
        if (m_puller.joinable())
            m_puller.join();
        m_boxWatch.stop();
        FrameTest::TearDown();
    }

    // Once the work has ended: whether the pull came during it.
    bool JoinPuller()
    {
        m_stopPuller = true;
        if (m_puller.joinable())
            m_puller.join();
        m_stopPuller = false;
        return m_pulled;
    }

    std::vector<std::string> boxes;

private:
    QTimer m_boxWatch;
    std::thread m_puller;
    std::atomic<bool> m_stopPuller{false};
    std::atomic<bool> m_pulled{false};
};

constexpr char kNotResponding[] = "Motor controller is not responding";

TEST_P(CablePullTest, TheWorkEndsTheWindowStaysUsableAndTheWorkSucceedsOnceTheControllerIsBack)
{
    const WindowPullCase& c = GetParam();
    c.prepare(*this);
    boxes.clear();
    PullAfter(c.requestsBefore, c.pull);
    c.run(*this);
    ASSERT_TRUE(JoinPuller()) << "the work ended before the pull";

    EXPECT_THAT(boxes, testing::Contains(kNotResponding));
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(Pages().isEnabled());

    BringBack(c.pull);
    boxes.clear();
    c.prepare(*this);
    c.run(*this);
    EXPECT_THAT(boxes, testing::Not(testing::Contains(kNotResponding)));
    EXPECT_TRUE(c.succeeded(*this)) << Outcome();
}

void NoPreparation(CablePullTest&) {}

void Refresh(CablePullTest& t)
{
    Control<QPushButton>(t.Pages().ControlPage(), controlpanel::kRefresh).click();
}

// A write delay long enough that the pull comes between the write and its
// read-back; and the page read afresh, as a technician does after a write
// that may or may not have stuck.
void RefreshWithSlowWrites(CablePullTest& t)
{
    t.Link().SetWriteDelay(300);
    Refresh(t);
}

void SetPlugBrake(CablePullTest& t)
{
    CControl& page = t.Pages().ControlPage();
    Control<QCheckBox>(page, controlpanel::kPlugBrake).click();
    Control<QPushButton>(page, controlpanel::kSet).click();
}

bool PlugBrakeWritten(CablePullTest& t)
{
    const bool shown =
        Control<QCheckBox>(t.Pages().ControlPage(), controlpanel::kPlugBrake).isChecked();
    return ((t.Sim().Eeprom(5) & 2) != 0) == shown;
}

void OnMonitorPage(CablePullTest& t)
{
    t.Pages().SetActivePage(2);
    Control<QPushButton>(t.Pages().MonitorPage(), monitorpage::kSelectAll).click();
}

// Continuous polling until it ends by itself or 40 requests went out.
void Poll(CablePullTest& t)
{
    CMonitor& page = t.Pages().MonitorPage();
    QPushButton& start = Control<QPushButton>(page, monitorpage::kStart);
    Control<QRadioButton>(page, monitorpage::kIntervalButtons[0]).click();
    const std::size_t before = t.Sim().RequestCount();
    start.click();
    WaitUntil([&] { return !t.boxes.empty() || t.Sim().RequestCount() >= before + 40; });
    // A run that failed has ended by itself (its box answered); one that
    // did not is stopped.
    if (t.boxes.empty())
        start.click();
    // "&Start" at first, "St&art" after a run.
    WaitUntil([&] { return start.text() != "St&op"; });
}

void OnThrottlePage(CablePullTest& t)
{
    t.Pages().SetActivePage(1);
    CThrottle& page = t.Pages().ThrottlePage();
    QRadioButton& sCurve = Control<QRadioButton>(page, throttlepage::kCurveButtons[1]);
    QRadioButton& linear = Control<QRadioButton>(page, throttlepage::kCurveButtons[0]);
    (sCurve.isChecked() ? linear : sCurve).click();
}

void SetThrottleTable(CablePullTest& t)
{
    Control<QPushButton>(t.Pages().ThrottlePage(), throttlepage::kSet).click();
}

void Upgrade(CablePullTest& t)
{
    t.Upgrade();
}

uint8_t UpRateCell()
{
    return GetParameter(ParameterId::ThrottleUpRate).Cell();
}

// A file of the controller as it was, and the controller changed since.
void SavedThenChanged(CablePullTest& t)
{
    if (!std::filesystem::exists(t.SetFile())) {
        t.RunParametersItem(0, t.SetFile());
        WaitUntil([&] { return t.Outcome().find("Parameters saved to") != std::string::npos; });
    }
    t.Sim().SetEeprom(UpRateCell(), 9);
}

// "Restore from File...", its differences accepted when it gets that far.
void Restore(CablePullTest& t)
{
    apptest::OnNextModal<CDifferencesDlg>([](CDifferencesDlg* dialog) { dialog->accept(); });
    t.RunParametersItem(2, t.SetFile());
}

bool Restored(CablePullTest& t)
{
    return t.Sim().Eeprom(UpRateCell()) == 3 &&
           t.Outcome().find("written and verified") != std::string::npos;
}

const WindowPullCase kCases[] = {
    {"RefreshHangup", NoPreparation, Refresh, 3, Pull::Hangup,
     [](CablePullTest& t) { return t.Outcome().find("Control Panel read") != std::string::npos; }},
    {"RefreshFreeze", NoPreparation, Refresh, 3, Pull::Freeze,
     [](CablePullTest& t) { return t.Outcome().find("Control Panel read") != std::string::npos; }},
    // The write goes out and is obeyed, but nothing answers it.
    {"SetHangup", RefreshWithSlowWrites, SetPlugBrake, 0, Pull::Hangup, PlugBrakeWritten},
    {"SetFreeze", RefreshWithSlowWrites, SetPlugBrake, 0, Pull::Freeze, PlugBrakeWritten},
    {"MonitorHangup", OnMonitorPage, Poll, 20, Pull::Hangup,
     [](CablePullTest& t) { return t.boxes.empty(); }},
    {"MonitorFreeze", OnMonitorPage, Poll, 20, Pull::Freeze,
     [](CablePullTest& t) { return t.boxes.empty(); }},
    {"ThrottleTableHangup", OnThrottlePage, SetThrottleTable, 60, Pull::Hangup,
     [](CablePullTest& t) {
         return t.Outcome().find("written and verified") != std::string::npos;
     }},
    {"ThrottleTableFreeze", OnThrottlePage, SetThrottleTable, 60, Pull::Freeze,
     [](CablePullTest& t) {
         return t.Outcome().find("written and verified") != std::string::npos;
     }},
    // Pulled while the restore reads the controller to compare it.
    {"RestoreHangup", SavedThenChanged, Restore, 30, Pull::Hangup, Restored},
    {"RestoreFreeze", SavedThenChanged, Restore, 30, Pull::Freeze, Restored},
    {"UpgradeBackupHangup", NoPreparation, Upgrade, 30, Pull::Hangup,
     [](CablePullTest& t) { return t.Outcome().find("Upgrade successful") != std::string::npos; }},
    {"UpgradeWriteFreeze", NoPreparation, Upgrade, 300, Pull::Freeze,
     [](CablePullTest& t) { return t.Outcome().find("Upgrade successful") != std::string::npos; }},
    {"UpgradeWriteHangup", NoPreparation, Upgrade, 300, Pull::Hangup,
     [](CablePullTest& t) { return t.Outcome().find("Upgrade successful") != std::string::npos; }},
};

std::string CaseName(const testing::TestParamInfo<WindowPullCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(, CablePullTest, testing::ValuesIn(kCases), CaseName);

} // namespace
