// The Monitor page on the real link, over a pseudo-terminal, against the
// simulated controller with its live values held still: the gauge boxes'
// rules, Refresh, polling with its start, stop and failure, the monitor log,
// and the page's close while the poller is busy.
#include "link/link.h"
#include "link/packet.h"
#include "model/eepromcells.h"
#include "monitor/poll.h"
#include "pages/control.h"
#include "pages/monitor.h"
#include "sim/simcontroller.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/lockedfolder.h"
#include "tests/support/messageboxcatcher.h"
#include "tests/support/scratchdir.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"
#include "tests/support/waituntil.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using G = Gauge;
namespace ids = monitorpage;

std::size_t Index(Gauge gauge)
{
    return static_cast<std::size_t>(gauge);
}

using testsupport::WaitUntil;

class MonitorPageTest : public SimLinkTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        std::filesystem::create_directory("Logs");
        SimLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        // Throttle 128, temperature 623, voltage 353, output current 120,
        // error flags 0.
        SetWord(0x20, 128);
        SetWord(0x2C, 623);
        SetWord(0x39, 353);
        SetWord(0x60, 120);
        SetWord(0x3B, 0);
        page = std::make_unique<CMonitor>(link);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        sim.ClearTrace();
    }

    void TearDown() override
    {
        page.reset();
        EXPECT_EQ(chdir("/"), 0);
    }

    void SetWord(uint8_t address, uint16_t value)
    {
        sim.SetRam(address, static_cast<uint8_t>(value & 0xFF));
        sim.SetRam(static_cast<uint8_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }

    template <class T> T& Control(int id) const
    {
        T* control = FindControl<T>(*page, id);
        if (control == nullptr)
            throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    QCheckBox& Box(Gauge g) const { return Control<QCheckBox>(ids::kGaugeBoxes[Index(g)]); }
    QString Readout(Gauge g) const { return Control<QLabel>(ids::kReadouts[Index(g)]).text(); }
    QPushButton& Button(int id) const { return Control<QPushButton>(id); }
    void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    void Tick(Gauge g) { Click(Box(g)); }

    std::vector<int> RamReads() const { return RequestedAddresses(sim, OP_READRAM); }

    std::vector<std::string> LogLines(const std::string& path = "Logs/Monitor.log") const
    {
        std::vector<std::string> lines;
        const std::string content = ScratchDir::Read(path);
        for (std::size_t at = 0; at < content.size();) {
            const std::size_t end = content.find("\r\n", at);
            if (end == std::string::npos)
                break;
            lines.push_back(content.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    ScratchDir dir;
    MessageBoxCatcher boxes;
    std::unique_ptr<CMonitor> page;
};

} // namespace

TEST_F(MonitorPageTest, TheGaugeBoxesRuleTheButtons)
{
    QPushButton& start = Button(ids::kStart);
    QPushButton& selectAll = Button(ids::kSelectAll);
    QPushButton& clearAll = Button(ids::kClearAll);
    EXPECT_EQ(start.text(), "&Start");
    EXPECT_FALSE(start.isEnabled());
    EXPECT_FALSE(clearAll.isEnabled());
    EXPECT_TRUE(selectAll.isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(ids::kIntervalButtons[1]).isChecked());

    // The battery current ticks its two inputs.
    Tick(G::BatteryCurrent);
    EXPECT_TRUE(Box(G::ThrottlePosition).isChecked());
    EXPECT_TRUE(Box(G::OutputCurrent).isChecked());
    EXPECT_FALSE(Box(G::BatteryVoltage).isChecked());
    EXPECT_TRUE(start.isEnabled());
    EXPECT_TRUE(clearAll.isEnabled());

    Click(selectAll);
    EXPECT_FALSE(selectAll.isEnabled());
    for (const GaugeInfo& info : Gauges())
        EXPECT_TRUE(Box(info.gauge).isChecked()) << info.label;
    Click(clearAll);
    EXPECT_FALSE(start.isEnabled());
    EXPECT_FALSE(clearAll.isEnabled());
    EXPECT_TRUE(selectAll.isEnabled());
    EXPECT_TRUE(RamReads().empty());
}

TEST_F(MonitorPageTest, RefreshShowsEveryGaugeWhateverTheBoxesAndLogsNothing)
{
    Click(Control<QCheckBox>(ids::kLogToFile));
    Click(Button(ids::kRefresh));
    const std::vector<std::pair<Gauge, QString>> shown = {
        {G::ThrottlePosition, "50"}, {G::ControllerTemperature, "31.5"},
        {G::BatteryVoltage, "36.2"}, {G::OutputCurrent, "120.0"},
        {G::BatteryCurrent, "60.2"}, {G::ErrorFlags, "0x00"}};
    for (const auto& [gauge, text] : shown)
        EXPECT_EQ(Readout(gauge), text) << GetGauge(gauge).label;
    EXPECT_EQ(RamReads(), (std::vector<int>{0x2C, 0x39, 0x3B, 0x20, 0x60}));
    EXPECT_EQ(LogLines(), std::vector<std::string>{kMonitorLogHeader});

    // A failure stops at the gauge that failed; what came before stays.
    SetWord(0x2C, 0);
    SetWord(0x39, 1023);
    link.SetRetries(1);
    // One wait per request; the replies before the dropped one keep the
    // fixture's wait, which a busy machine may need.
    sim::SimFaults faults;
    faults.dropEveryNth = 3; // the error flags
    sim.ClearTrace();
    sim.SetFaults(faults);
    Click(Button(ids::kRefresh));
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Motor controller is not responding"});
    EXPECT_EQ(Readout(G::ControllerTemperature), "-273.0");
    EXPECT_EQ(Readout(G::BatteryVoltage), "105.0");
    EXPECT_EQ(RamReads(), (std::vector<int>{0x2C, 0x39, 0x3B}));
}

TEST_F(MonitorPageTest, PollingShowsAndLogsTheTickedGaugesUntilStopped)
{
    Click(Control<QRadioButton>(ids::kIntervalButtons[0])); // Continuous
    EXPECT_EQ(page->IntervalMs(), 0u);
    Click(Control<QCheckBox>(ids::kLogToFile));
    Tick(G::ErrorFlags);
    Tick(G::BatteryVoltage);
    QPushButton& start = Button(ids::kStart);
    Click(start);
    EXPECT_EQ(start.text(), "St&op");
    EXPECT_FALSE(Button(ids::kRefresh).isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return Readout(G::BatteryVoltage) == "36.2"; }));
    // A change of the live values shows at the next polls.
    SetWord(0x3B, 0xA5);
    ASSERT_TRUE(WaitUntil([&] { return Readout(G::ErrorFlags) == "0xA5"; }));
    EXPECT_EQ(Readout(G::ThrottlePosition), "0"); // unticked: never read
    Click(start);
    EXPECT_EQ(start.text(), "St&art");
    EXPECT_TRUE(Button(ids::kRefresh).isEnabled());
    EXPECT_FALSE(page->IsPolling());
    page->OnClosePage(); // waits for the poller's end and closes the log

    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], kMonitorLogHeader);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 21u + 2 + 13) << lines[i];
        EXPECT_EQ(lines[i].substr(21, 8), "  ,,36.2") << lines[i];
    }
    EXPECT_EQ(lines.back().substr(21), "  ,,36.2,,,0xA5");
    for (int address : RamReads())
        EXPECT_TRUE(address == 0x39 || address == 0x3B) << address;
}

TEST_F(MonitorPageTest, UntickingTheLastBoxStopsPolling)
{
    Tick(G::ThrottlePosition);
    Click(Button(ids::kStart));
    ASSERT_TRUE(page->IsPolling());
    Tick(G::ThrottlePosition);
    EXPECT_FALSE(page->IsPolling());
    EXPECT_EQ(Button(ids::kStart).text(), "St&art");
    EXPECT_FALSE(Button(ids::kStart).isEnabled());
}

TEST_F(MonitorPageTest, AFailedPollEndsPollingWithTheMessageAndIsIdleOnlyOnceItIsDismissed)
{
    Click(Control<QRadioButton>(ids::kIntervalButtons[0]));
    Tick(G::OutputCurrent);
    Click(Button(ids::kStart));
    ASSERT_TRUE(WaitUntil([&] { return Readout(G::OutputCurrent) == "120.0"; }));
    link.SetRetries(1);
    link.SetRetryDelay(5);
    QString startWhileShown;
    bool refreshWhileShown = true;
    boxes.WhileShown([&](const QMessageBox&) {
        startWhileShown = Button(ids::kStart).text();
        refreshWhileShown = Button(ids::kRefresh).isEnabled();
    });
    sim::SimFaults silent;
    silent.silent = true;
    sim.SetFaults(silent);
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Motor controller is not responding"});
    EXPECT_EQ(startWhileShown, "St&op");
    EXPECT_FALSE(refreshWhileShown);
    EXPECT_FALSE(page->IsPolling());
    EXPECT_EQ(Button(ids::kStart).text(), "St&art");
    EXPECT_TRUE(Button(ids::kRefresh).isEnabled());
}

TEST_F(MonitorPageTest, StopAndStartAtOnceGiveOnePoller)
{
    Click(Control<QRadioButton>(ids::kIntervalButtons[0]));
    Tick(G::ErrorFlags);
    sim::SimFaults slow;
    slow.latencyMs = 20; // the stop comes inside a transaction
    sim.SetFaults(slow);
    QPushButton& start = Button(ids::kStart);
    start.click();
    for (int i = 0; i < 3; ++i) {
        const std::size_t before = RamReads().size();
        ASSERT_TRUE(WaitUntil([&] { return RamReads().size() > before; }));
        // Quicker than a mouse could.
        start.click();
        EXPECT_EQ(start.text(), "St&art");
        start.click();
        EXPECT_EQ(start.text(), "St&op");
        EXPECT_TRUE(page->IsPolling());
    }
    QTest::qWait(200);
    Click(start);
    page->OnClosePage();
    // One poller at a time: its requests never overlap, so each request's
    // reply came before the next request went out.
    const std::vector<sim::TraceEntry> trace = sim.Trace();
    int outstanding = 0;
    for (const sim::TraceEntry& e : trace) {
        if (e.kind == sim::TraceEntry::Kind::Request)
            ++outstanding;
        else if (e.kind == sim::TraceEntry::Kind::Reply)
            --outstanding;
        ASSERT_LE(outstanding, 1);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MonitorPageTest, ClosingThePageWhileAPollWaitsForAReplyDoesNotHang)
{
    Click(Control<QRadioButton>(ids::kIntervalButtons[0]));
    Click(Button(ids::kSelectAll));
    sim::SimFaults slow;
    slow.latencyMs = 100;
    sim.SetFaults(slow);
    Click(Button(ids::kStart));
    ASSERT_TRUE(WaitUntil([&] { return !RamReads().empty(); }));
    page.reset();      // the poller is inside a transaction
    QTest::qWait(300); // its queued calls, if any, find no page
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MonitorPageTest, LogToFileOffAndOnStartsANewFileAndAFailedOpenIsReported)
{
    QCheckBox& logToFile = Control<QCheckBox>(ids::kLogToFile);
    Click(logToFile);
    Click(logToFile);
    Click(logToFile);
    EXPECT_EQ(LogLines(), std::vector<std::string>{kMonitorLogHeader});
    // The first file, holding its header, was moved aside, not appended to.
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator("Logs"))
        if (entry.path().filename() != "Monitor.log")
            others.push_back(entry.path().string());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(LogLines(others[0]), std::vector<std::string>{kMonitorLogHeader});
    Click(logToFile);

    // No file can be made in the folder.
    std::filesystem::remove_all("Logs");
    std::filesystem::create_directory("Logs");
    LockedFolder locked("Logs");
    if (!locked.Ok())
        GTEST_SKIP() << "no way to lock a folder here";
    Click(logToFile);
    EXPECT_FALSE(logToFile.isChecked());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Logs/Monitor.log: "))
        << boxes.Texts()[0].toStdString();
}

TEST_F(MonitorPageTest, ALogLineThatCannotBeWrittenEndsLoggingAndIsToldOnce)
{
    ScratchDir::Write("Logs/Monitor.log", "the previous log\r\n");
    QCheckBox& logToFile = Control<QCheckBox>(ids::kLogToFile);
    Click(logToFile);
    std::vector<QString> outcomes;
    QObject::connect(page.get(), &CPage::Outcome,
                     [&](const QString& text) { outcomes.push_back(text); });
    Click(Control<QRadioButton>(ids::kIntervalButtons[0])); // Continuous
    Tick(G::BatteryVoltage);
    const std::size_t header = std::string(kMonitorLogHeader).size() + 2;
    const std::size_t line = 21 + 2 + 13 + 2; // "  ,,36.2,,," and the line end
    {
        // The monitor log reaches the size the process may write: its
        // second line is cut there.
        const FileSizeLimit full(header + line + 5);
        Click(Button(ids::kStart));
        ASSERT_TRUE(WaitUntil([&] { return !logToFile.isChecked(); }));
    }
    const std::string failure = "Logs/Monitor.log: File too large";
    EXPECT_EQ(outcomes, std::vector<QString>{QString::fromStdString(failure)});
    EXPECT_EQ(log.Count(failure), 1u);
    // Polling goes on; the file keeps what it had up to the cut line.
    EXPECT_TRUE(page->IsPolling());
    const std::size_t reads = RamReads().size();
    ASSERT_TRUE(WaitUntil([&] { return RamReads().size() > reads + 2; }));
    Click(Button(ids::kStart));
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(ScratchDir::Read("Logs/Monitor.log").size(), header + line + 5);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The previous log stays where it was moved to.
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator("Logs"))
        if (entry.path().filename() != "Monitor.log")
            others.push_back(ScratchDir::Read(entry.path().string()));
    EXPECT_EQ(others, std::vector<std::string>{"the previous log\r\n"});
}

TEST_F(MonitorPageTest, AControlPanelSetWhilePollingTakesItsTurnOnTheLine)
{
    CControl control(link);
    control.show();
    control.OnSetActive(); // reads the Control Panel
    Click(Control<QRadioButton>(ids::kIntervalButtons[0]));
    Click(Button(ids::kSelectAll));
    Click(Button(ids::kStart));
    ASSERT_TRUE(WaitUntil([&] { return RamReads().size() > 10; }));

    const uint8_t before = sim.Eeprom(eeprom::kSwitches);
    FindControl<QCheckBox>(control, controlpanel::kPlugBrake)->click();
    FindControl<QPushButton>(control, controlpanel::kSet)->click();
    EXPECT_NE(sim.Eeprom(eeprom::kSwitches), before);
    const std::size_t reads = RamReads().size();
    ASSERT_TRUE(WaitUntil([&] { return RamReads().size() > reads + 10; })); // still polling
    Click(Button(ids::kStart));
    page->OnClosePage();

    EXPECT_TRUE(boxes.Boxes().empty());
    // One transaction at a time: each read answered before the next request
    // went out, the write among the polls' reads.
    int outstanding = 0;
    bool writeSeen = false;
    for (const sim::TraceEntry& e : sim.Trace()) {
        if (e.kind == sim::TraceEntry::Kind::Request) {
            // A write is not answered; its read-back is.
            const bool write = e.bytes[1] == OP_WRITEEEPROM;
            writeSeen = writeSeen || write;
            outstanding += write ? 0 : 1;
        } else if (e.kind == sim::TraceEntry::Kind::Reply) {
            --outstanding;
        }
        ASSERT_LE(outstanding, 1);
    }
    EXPECT_TRUE(writeSeen);
}

TEST_F(MonitorPageTest, ControlsStandWhereTheTemplatePutsThem)
{
    // Dialog units at 1.5 x 1.625 pixels, each corner rounded to the nearest.
    const auto px = [](int units, double scale) {
        return static_cast<int>(std::floor(units * scale + 0.5));
    };
    struct Place {
        int id;
        int x;
        int y;
    };
    std::vector<Place> places = {{ids::kStart, 29, 26},
                                 {ids::kSelectAll, 29, 59},
                                 {ids::kClearAll, 29, 81},
                                 {ids::kLogToFile, 29, 116},
                                 {ids::kRefresh, 182, 120}};
    for (std::size_t i = 0; i < kGaugeCount; ++i) {
        places.push_back({ids::kGaugeBoxes[i], 125, 24 + 16 * static_cast<int>(i)});
        places.push_back({ids::kReadouts[i], 221, 24 + 16 * static_cast<int>(i)});
    }
    const int radios[][2] = {{24, 159}, {24, 174}, {99, 159}, {100, 174}, {175, 159}, {175, 174}};
    for (std::size_t i = 0; i < 6; ++i)
        places.push_back({ids::kIntervalButtons[i], radios[i][0], radios[i][1]});
    for (const Place& p : places) {
        const QWidget& control = Control<QWidget>(p.id);
        EXPECT_EQ(control.pos(), QPoint(px(p.x, 1.5), px(p.y, 1.625))) << p.id;
    }
    EXPECT_EQ(page->size(), QSize(480, 332));
    EXPECT_EQ(page->windowTitle(), "Monitor");
    const std::vector<QString> initial = {"0", "-273.0", "0.0", "0.0", "0.0", "0x00"};
    for (std::size_t i = 0; i < kGaugeCount; ++i)
        EXPECT_EQ(Readout(static_cast<Gauge>(i)), initial[i]);
}
