// The Monitor page on the real link, over a pseudo-terminal (a TCP port of
// 127.0.0.1 on Windows), against the simulated controller with its live
// values held still: the gauge boxes' rules, Refresh, polling with its
// start, stop and failure, and the page's close while the poller is busy.
#include "model/eepromcells.h"
#include "pages/control.h"
#include "tests/pages/monitorfixture.h"

#include <cmath>
#include <functional>
TEST_F(MonitorPageTest, TheGaugeBoxesRuleTheButtons)
{
    QPushButton& start = Button(ids::kStart);
    QPushButton& selectAll = Button(ids::kSelectAll);
    QPushButton& clearAll = Button(ids::kClearAll);
    // The caption tells whether polling has run yet: &Start on a new page, St&op while polling,
    // St&art after a stop.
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
    // The texts agree with the words set in SetUp: 623 * 500 / 1023 - 273 is 31.5, 353 * 105 /
    // 1023 is 36.2, and the battery current is the output current times the throttle's share, 120
    // * 128 / 255 = 60.2.
    const std::vector<std::pair<Gauge, QString>> shown = {
        {G::ThrottlePosition, "50"}, {G::ControllerTemperature, "31.5"},
        {G::BatteryVoltage, "36.2"}, {G::OutputCurrent, "120.0"},
        {G::BatteryCurrent, "60.2"}, {G::ErrorFlags, "0x00"}};
    for (const auto& [gauge, text] : shown)
        EXPECT_EQ(Readout(gauge), text) << GetGauge(gauge).label;
    // Six gauges need only five reads, in this order, since the battery current is worked out from
    // the throttle at 0x20 and the output current at 0x60.
    EXPECT_EQ(RamReads(), (std::vector<int>{0x2C, 0x39, 0x3B, 0x20, 0x60}));
    EXPECT_EQ(LogLines(), std::vector<std::string>{kMonitorLogHeader});

    // A failure stops at the gauge that failed; what came before stays.
    SetWord(0x2C, 0);
    SetWord(0x39, 1023);
    link.SetRetries(1);
    // One wait per request; the replies before the dropped one keep the
    // fixture's wait, which a busy machine may need.
    sim::SimFaults faults;
    // The reads go out as 0x2C, 0x39, 0x3B, so with one try each the first two are answered and
    // the third is lost.
    faults.dropEveryNth = 3; // the error flags
    sim.ClearTrace();
    sim.SetFaults(faults);
    Click(Button(ids::kRefresh));
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Motor controller is not responding"});
    // Both ends of the scale differ from the readouts of the first Refresh, so a new value cannot
    // be mistaken for one left standing.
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
        // A line is a 21-character time stamp such as 05/14/03 09:31:07.250, two spaces and the
        // fields. The fields ,,36.2,,,0xA5 make 13 characters, and 0x00 in place of 0xA5 keeps
        // that length. Unticked gauges leave their fields empty between the commas.
        ASSERT_EQ(lines[i].size(), 21u + 2 + 13) << lines[i];
        EXPECT_EQ(lines[i].substr(21, 8), "  ,,36.2") << lines[i];
    }
    // Only the last line's flags are certain; an earlier poll may have read either value.
    EXPECT_EQ(lines.back().substr(21), "  ,,36.2,,,0xA5");
    for (int address : RamReads())
        EXPECT_TRUE(address == 0x39 || address == 0x3B) << address;
}

TEST_F(MonitorPageTest, UntickingTheLastBoxStopsPolling)
{
    Tick(G::ThrottlePosition);
    Click(Button(ids::kStart));
    ASSERT_TRUE(page->IsPolling());
    // The second Tick clears the only box. That ends polling as Stop does, but Start is left
    // disabled because no gauge is chosen.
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
        // A new read in the trace means that a request has just gone out. The trace is looked at
        // every 5 ms and a reply takes 20, which leaves room for the stop to fall before the
        // reply.
        ASSERT_TRUE(WaitUntil([&] { return RamReads().size() > before; }));
        // Quicker than a mouse could.
        start.click();
        EXPECT_EQ(start.text(), "St&art");
        start.click();
        EXPECT_EQ(start.text(), "St&op");
        EXPECT_TRUE(page->IsPolling());
    }
    // Time for up to ten replies at 20 ms, in which a second poller, had the quick restarts left
    // one, would show in the trace.
    QTest::qWait(200);
    Click(start);
    page->OnClosePage();
    // One poller at a time: its requests never overlap, so each request's
    // reply came before the next request went out.
    const std::vector<sim::TraceEntry> trace = sim.Trace();
    // Up with a request, down with a reply: an orderly trace runs 1, 0, 1, 0, while a second
    // poller's request before the reply would make it 2.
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
    // From here page is null, so Button, Control and Readout must not be used; the reset in
    // TearDown then does nothing.
    page.reset();      // the poller is inside a transaction
    QTest::qWait(300); // its queued calls, if any, find no page
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MonitorPageTest, AControlPanelSetWhilePollingTakesItsTurnOnTheLine)
{
    CControl control(link);
    control.show();
    control.OnSetActive(); // reads the Control Panel
    Click(Control<QRadioButton>(ids::kIntervalButtons[0]));
    Click(Button(ids::kSelectAll));
    Click(Button(ids::kStart));
    // The Refresh test shows five reads for the full set of gauges, so more than ten put the
    // poller past its second round before the panel writes.
    ASSERT_TRUE(WaitUntil([&] { return RamReads().size() > 10; }));

    const uint8_t before = sim.Eeprom(eeprom::kSwitches);
    FindControl<QCheckBox>(control, controlpanel::kPlugBrake)->click();
    FindControl<QPushButton>(control, controlpanel::kSet)->click();
    EXPECT_NE(sim.Eeprom(eeprom::kSwitches), before);
    // Counted after Set, so the reads waited for next are made after the write.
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
            // A poll's read and reply, then a write, its read-back and the reply give 1, 0, 0, 1,
            // 0. Counting the write too would take the read-back to 2 and fail a proper exchange.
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
        // Halves round up: 29 units across are 43.5 and give 44, while 26 units down are 42.25 and
        // give 42.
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
    // The rows are 16 units, or 26 pixels, apart: the first at 24, the sixth at 24 + 16 * 5 = 104.
    // Both id arrays follow the order of Gauge, which Box and Readout rely on too.
    for (std::size_t i = 0; i < kGaugeCount; ++i) {
        places.push_back({ids::kGaugeBoxes[i], 125, 24 + 16 * static_cast<int>(i)});
        places.push_back({ids::kReadouts[i], 221, 24 + 16 * static_cast<int>(i)});
    }
    // Listed one by one because the middle column is not straight: 99 and 100 units come to 149
    // and 150 pixels.
    const int radios[][2] = {{24, 159}, {24, 174}, {99, 159}, {100, 174}, {175, 159}, {175, 174}};
    for (std::size_t i = 0; i < 6; ++i)
        places.push_back({ids::kIntervalButtons[i], radios[i][0], radios[i][1]});
    for (const Place& p : places) {
        const QWidget& control = Control<QWidget>(p.id);
        EXPECT_EQ(control.pos(), QPoint(px(p.x, 1.5), px(p.y, 1.625))) << p.id;
    }
    EXPECT_EQ(page->size(), QSize(480, 332));
    EXPECT_EQ(page->windowTitle(), "Monitor");
    // In the order of Gauge, before any read. The temperature starts at -273.0, the same text that
    // a raw 0 gives.
    const std::vector<QString> initial = {"0", "-273.0", "0.0", "0.0", "0.0", "0x00"};
    for (std::size_t i = 0; i < kGaugeCount; ++i)
        EXPECT_EQ(Readout(static_cast<Gauge>(i)), initial[i]);
}
