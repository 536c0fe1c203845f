// The Throttle Response page on the real link, over a pseudo-terminal,
// against the simulated controller (the factory table is Linear, at FLASH
// 0x1000): what a read shows, the Set button's rules, what Set writes, a
// cancel of the read and of the write (also one that meets a transaction in
// flight), failures, and the graph.
#include "dialogs/upgradedlg.h"
#include "link/link.h"
#include "link/packet.h"
#include "model/builtincurves.h"
#include "model/eepromcells.h"
#include "model/messagetext.h"
#include "pages/throttle.h"
#include "platform/cancelsource.h"
#include "sim/simcontroller.h"
#include "tests/support/messageboxcatcher.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"
#include "widgets/controlid.h"
#include "widgets/unwrittenmark.h"

#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace ids = throttlepage;

constexpr char kReadCancelled[] = "Throttle sensor and curve read cancelled";

class ThrottlePageTest : public SimLinkTest {
protected:
    void SetUp() override
    {
        SimLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        sim.SetEeprom(eeprom::kSensorType, 255);
        sim.SetEeprom(eeprom::kOptions, 1);
        page = std::make_unique<CThrottle>(link, nullptr);
        QObject::connect(page.get(), &CPage::Outcome,
                         [this](const QString& text) { outcomes.push_back(text); });
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    template <class T> T& Control(int id) const
    {
        T* control = FindControl<T>(*page, id);
        // The function returns a reference and so cannot use ASSERT; GoogleTest reports the
        // exception as a failure of the running test.
        if (control == nullptr)
            throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    QRadioButton& Sensor(std::size_t i) const
    {
        return Control<QRadioButton>(ids::kSensorButtons[i]);
    }
    QRadioButton& Curve(std::size_t i) const
    {
        return Control<QRadioButton>(ids::kCurveButtons[i]);
    }
    bool SetEnabled() const { return Control<QPushButton>(ids::kSet).isEnabled(); }
    void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

    // Cancels the progress dialog once it reaches the entry.
    void CancelAt(int entry)
    {
        // A zero interval fires on each turn of the event loop, so the timer runs while the page's
        // transfer keeps its progress dialog going. It must therefore be armed before the call
        // that starts the transfer, and stopped afterwards, or it would cancel the next one at the
        // same entry.
        cancelTimer.setInterval(0);
        QObject::connect(&cancelTimer, &QTimer::timeout, [this, entry] {
            for (CUpgradeDlg* dialog : page->findChildren<CUpgradeDlg*>())
                if (dialog->Position() == entry && !dialog->IsCancelled())
                    dialog->CancelSource().Cancel();
        });
        cancelTimer.start();
    }

    std::vector<std::pair<int, int>> EepromWrites() const
    {
        std::vector<std::pair<int, int>> writes;
        // Only requests with the write opcode in byte 1 count. Byte 2 is the cell and byte 4 the
        // value, so storing sensor code 1 gives the pair {22, 1}.
        for (const auto& e : sim.Trace())
            if (e.kind == sim::TraceEntry::Kind::Request && e.bytes[1] == OP_WRITEEEPROM)
                writes.emplace_back(e.bytes[2], e.bytes[4]);
        return writes;
    }

    void PutTable(const ThrottleCurve::Table& values)
    {
        // Each entry takes one flash word with the value in its low byte: entry 100 with value
        // 0x20 becomes 0x3420 at 0x1064. Call this before OnSetActive, since later visits do not
        // read the table again.
        for (std::size_t i = 0; i < values.size(); ++i)
            sim.SetFlash(static_cast<uint16_t>(0x1000 + i),
                         static_cast<uint16_t>(0x3400 + values[i]));
    }

    MessageBoxCatcher boxes;
    std::vector<QString> outcomes; // what the page told the status bar
    QTimer cancelTimer;
    std::unique_ptr<CThrottle> page;
};

} // namespace

TEST_F(ThrottlePageTest, AReadShowsTheSensorAndTheCurveAndLaterVisitsReadNothing)
{
    EXPECT_FALSE(SetEnabled());
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(Curve(i).isChecked());
    page->OnSetActive();
    EXPECT_TRUE(Sensor(0).isChecked());
    EXPECT_TRUE(Curve(0).isChecked());
    EXPECT_FALSE(Curve(4).isEnabled()); // Custom
    EXPECT_FALSE(SetEnabled());
    EXPECT_EQ(page->StoredCurve()->Name(), "Linear");
    EXPECT_TRUE(page->findChildren<CUpgradeDlg*>().empty()); // the dialog is gone
    EXPECT_TRUE(page->isEnabled());

    // Another curve enables Set; back to the stored one disables it.
    Click(Curve(1));
    // Set depends on whether the choice differs from what is stored, not on whether something was
    // clicked, so returning to the stored curve or sensor disables it again.
    EXPECT_TRUE(SetEnabled());
    EXPECT_EQ(page->ChosenCurve()->Name(), "SCurve");
    Click(Curve(0));
    EXPECT_FALSE(SetEnabled());
    Click(Sensor(2));
    EXPECT_TRUE(SetEnabled());
    Click(Sensor(0));
    EXPECT_FALSE(SetEnabled());

    const std::size_t requests = sim.RequestCount();
    page->OnSetActive();
    EXPECT_EQ(sim.RequestCount(), requests);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ThrottlePageTest, ATableOfNoCurveIsCustomAndStaysTheStoredOne)
{
    ThrottleCurve::Table values = kSCurveTable;
    // One entry off by one is enough to make the table Custom. The cast would wrap 255 to 0, which
    // still differs.
    values[100] = static_cast<uint8_t>(values[100] + 1);
    PutTable(values);
    page->OnSetActive();
    EXPECT_TRUE(Curve(4).isChecked());
    EXPECT_TRUE(Curve(4).isEnabled());
    Click(Curve(0));
    EXPECT_TRUE(SetEnabled());
    Click(Curve(4));
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ThrottlePageTest, SetWithTheCurveUnchangedWritesOnlyTheSensorCode)
{
    page->OnSetActive();
    sim.ClearTrace();
    Click(Sensor(2)); // 0 - 5V
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(EepromWrites(), (std::vector<std::pair<int, int>>{{22, 1}}));
    EXPECT_TRUE(RequestedAddresses(sim, OP_WRITEFLASH).empty());
    EXPECT_TRUE(RequestedAddresses(sim, OP_READFLASH).empty());
    EXPECT_FALSE(SetEnabled());
    EXPECT_EQ(page->StoredSensorCode(), 1);
}

TEST_F(ThrottlePageTest, BeforeAnySensorCodeIsKnownATickedSensorEnablesSet)
{
    // The first read finds no reply to its first request, EEPROM 22.
    link.SetRetries(1);
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
    page->OnSetActive();
    ASSERT_EQ(boxes.Texts(), std::vector<QString>{kNotResponding});
    sim.SetFaults({});
    EXPECT_EQ(page->StoredSensorCode(), std::nullopt);
    EXPECT_FALSE(SetEnabled());

    Click(Sensor(2)); // 0 - 5V
    EXPECT_TRUE(SetEnabled());
    EXPECT_TRUE(Sensor(2).property(kUnwrittenProperty).toBool());
    sim.ClearTrace();
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(EepromWrites(), (std::vector<std::pair<int, int>>{{22, 1}}));
    EXPECT_TRUE(RequestedAddresses(sim, OP_WRITEFLASH).empty());
    EXPECT_EQ(page->StoredSensorCode(), 1);
    EXPECT_FALSE(SetEnabled());
}

TEST_F(ThrottlePageTest, AReadCancelledBeforeTheTableSaysSoAndAsksNothing)
{
    // As a stop signal leaves the link: cancelled before the first request.
    platform::CancelSource stop;
    stop.Cancel();
    link.SetCancelSource(&stop);
    sim.ClearTrace();
    page->OnSetActive();
    link.SetCancelSource(nullptr);
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(outcomes, std::vector<QString>{kReadCancelled});
    EXPECT_EQ(page->ChosenCurve(), nullptr);
    EXPECT_FALSE(Curve(4).isEnabled());
}

struct SensorWriteFailure {
    const char* what;
    bool newCurve; // S-Curve chosen too, its table written whole first
    std::function<void(sim::SimFaults&)> faults;
};

class SensorWriteFailureTest : public ThrottlePageTest,
                               public testing::WithParamInterface<SensorWriteFailure> {};

TEST_P(SensorWriteFailureTest, KeepsTheStoredCodeAndSetEnabled)
{
    const SensorWriteFailure& c = GetParam();
    page->OnSetActive(); // Linear, sensor 255
    link.SetRetries(1);
    if (c.newCurve)
        Click(Curve(1));
    Click(Sensor(2)); // 0 - 5V, code 1
    SetFaults(c.faults);
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{kNotResponding});
    sim.SetFaults({});
    EXPECT_EQ(sim.Eeprom(eeprom::kSensorType), 255);
    EXPECT_EQ(page->StoredSensorCode(), 255);
    ASSERT_NE(page->StoredCurve(), nullptr);
    EXPECT_EQ(page->StoredCurve()->Name(), c.newCurve ? "SCurve" : "Linear");
    EXPECT_TRUE(Sensor(2).isChecked());
    EXPECT_TRUE(Sensor(2).property(kUnwrittenProperty).toBool());
    EXPECT_TRUE(SetEnabled());

    // The next Set writes the code alone.
    sim.ClearTrace();
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(EepromWrites(), (std::vector<std::pair<int, int>>{{22, 1}}));
    EXPECT_TRUE(RequestedAddresses(sim, OP_WRITEFLASH).empty());
    EXPECT_EQ(page->StoredSensorCode(), 1);
    EXPECT_FALSE(SetEnabled());
}

// The code's write is taken and forgotten; or, after the table's address
// (2 replies) and its 256 entries, each confirmed by a read-back, nothing
// the tool sends reaches the controller.
INSTANTIATE_TEST_SUITE_P(
    Ways, SensorWriteFailureTest,
    testing::Values(SensorWriteFailure{"TheWriteDoesNotStick", false,
                                       [](sim::SimFaults& f) { f.writesDoNotStick = true; }},
                    SensorWriteFailure{
                        "TheLineBreaksAfterTheTable", true,
                        [](sim::SimFaults& f) { f.haltToolOutputAfterReplies = 2 + 256; }}),
    [](const testing::TestParamInfo<SensorWriteFailure>& p) { return std::string(p.param.what); });

// One stored sensor code and option byte, with what the read should show and what Set should write
// back when only the curve was changed.
struct SensorCase {
    const char* what;
    uint8_t code;
    uint8_t options;
    int checked; // the sensor button checked after the read, -1 none
    bool enabled;
    uint8_t written; // by Set after choosing another curve
};

class ThrottleSensorTest : public ThrottlePageTest,
                           public testing::WithParamInterface<SensorCase> {};

TEST_P(ThrottleSensorTest, TheStoredCodeAndTheOptionBitRuleTheSensorButtons)
{
    const SensorCase& c = GetParam();
    sim.SetEeprom(eeprom::kSensorType, c.code);
    sim.SetEeprom(eeprom::kOptions, c.options);
    page->OnSetActive();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Sensor(i).isChecked(), static_cast<int>(i) == c.checked) << i;
        EXPECT_EQ(Sensor(i).isEnabled(), c.enabled) << i;
    }
    EXPECT_FALSE(SetEnabled());
    Click(Curve(3)); // Inductive
    sim.ClearTrace();
    Click(Control<QPushButton>(ids::kSet));
    const std::vector<std::pair<int, int>> writes = EepromWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), (std::pair<int, int>{22, c.written}));
    EXPECT_EQ(RequestedAddresses(sim, OP_WRITEFLASH).size(), 256u);
    // The table's address, asked once.
    const std::vector<int> reads = RequestedAddresses(sim, OP_READEEPROM);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), eeprom::kThrottleTableLow), 1);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), eeprom::kThrottleTableHigh), 1);
    EXPECT_EQ(page->StoredCurve()->Name(), "Inductive");
}

// Codes 255, 0, 1 and 2 belong to buttons 0 to 3. Code 7 belongs to none, so no button is checked
// and Set writes 204; 204 itself shows the same way and stays 204. In the last case 0xFE has bit 0
// clear: button 2 still shows code 1 but all four are disabled, and Set writes the 1 unchanged.
INSTANTIATE_TEST_SUITE_P(Codes, ThrottleSensorTest,
                         testing::Values(SensorCase{"Code255", 255, 1, 0, true, 255},
                                         SensorCase{"Code0", 0, 1, 1, true, 0},
                                         SensorCase{"Code2", 2, 1, 3, true, 2},
                                         SensorCase{"Code7", 7, 1, -1, true, 204},
                                         SensorCase{"Code204", 204, 1, -1, true, 204},
                                         SensorCase{"OptionBitClear", 1, 0xFE, 2, false, 1}),
                         [](const testing::TestParamInfo<SensorCase>& p) {
                             return std::string(p.param.what);
                         });

TEST_F(ThrottlePageTest, ACancelledWriteLeavesNoStoredCurveAndSetEnabled)
{
    page->OnSetActive();
    Click(Curve(1)); // S-Curve
    sim.ClearTrace();
    CancelAt(16);
    Click(Control<QPushButton>(ids::kSet));
    cancelTimer.stop();
    // Entries 0 to 16 were rewritten, the rest not.
    std::vector<int> expected;
    for (int i = 0; i <= 16; ++i)
        expected.push_back(0x1000 + i);
    EXPECT_EQ(RequestedAddresses(sim, OP_WRITEFLASH), expected);
    // Flash now holds the start of one curve and the rest of another, so no curve counts as
    // stored; that keeps Set enabled and makes the next one write all 256 entries rather than go
    // on from entry 17.
    EXPECT_EQ(page->StoredCurve(), nullptr);
    EXPECT_TRUE(SetEnabled());
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Throttle table not completely written"});
    EXPECT_TRUE(page->isEnabled());
    // The sensor code is still written after the table step.
    EXPECT_EQ(EepromWrites(), (std::vector<std::pair<int, int>>{{22, 255}}));

    // The next Set writes the whole table.
    sim.ClearTrace();
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(RequestedAddresses(sim, OP_WRITEFLASH).size(), 256u);
    EXPECT_EQ(page->StoredCurve()->Name(), "SCurve");
    EXPECT_FALSE(SetEnabled());
}

// Where a read of the controller's table ends before its last entry.
struct UnfinishedReadCase {
    const char* what;
    // Replies the controller sends before it falls silent; 0 for a
    // controller that answers everything.
    unsigned repliesBeforeSilence;
    int cancelAt; // the progress point that cancels, -1 for none
    // The last FLASH entry asked for, -1 for none.
    int lastEntryAsked;
    bool refresh; // a Refresh after a read of a Custom table, else the first read
    const char* outcome;
};

class UnfinishedReadTest : public ThrottlePageTest,
                           public testing::WithParamInterface<UnfinishedReadCase> {};

TEST_P(UnfinishedReadTest, LeavesNoCurveAndCustomDisabledAndSetWritesNoTable)
{
    const UnfinishedReadCase& c = GetParam();
    // A table of no curve, so that a read of it enables "Custom".
    ThrottleCurve::Table values = kSCurveTable;
    values[100] = static_cast<uint8_t>(values[100] + 1);
    PutTable(values);
    EXPECT_FALSE(Curve(4).isEnabled()); // before any read
    if (c.refresh) {
        page->OnSetActive();
        ASSERT_TRUE(Curve(4).isChecked());
        ASSERT_TRUE(Curve(4).isEnabled());
    }

    link.SetRetries(1);
    sim.ClearTrace();
    if (c.repliesBeforeSilence == 0 && c.cancelAt < 0)
        SetFaults([](sim::SimFaults& f) { f.silent = true; });
    else if (c.repliesBeforeSilence != 0)
        SetFaults([&](sim::SimFaults& f) { f.silentAfterReplies = c.repliesBeforeSilence; });
    if (c.cancelAt >= 0)
        CancelAt(c.cancelAt);
    if (c.refresh)
        Click(Control<QPushButton>(ids::kRefresh));
    else
        page->OnSetActive();
    cancelTimer.stop();
    const std::vector<int> asked = RequestedAddresses(sim, OP_READFLASH);
    if (c.lastEntryAsked < 0) {
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(RequestedAddresses(sim, OP_READEEPROM).back(), eeprom::kSensorType);
    } else
        EXPECT_EQ(asked.back(), 0x1000 + c.lastEntryAsked);
    EXPECT_EQ(boxes.Texts().size(), c.cancelAt < 0 ? 1u : 0u);
    ASSERT_FALSE(outcomes.empty());
    EXPECT_EQ(outcomes.back(), QString::fromLatin1(c.outcome));

    // The controller answers again: "Custom" cannot be chosen, so "&Set"
    // has nothing to write.
    sim.SetFaults({});
    EXPECT_EQ(page->StoredCurve(), nullptr);
    EXPECT_EQ(page->ChosenCurve(), nullptr);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(Curve(i).isChecked()) << i;
    EXPECT_FALSE(Curve(4).isEnabled());
    Click(Curve(4));
    EXPECT_EQ(page->ChosenCurve(), nullptr);
    EXPECT_FALSE(SetEnabled());
    sim.ClearTrace();
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_TRUE(RequestedAddresses(sim, OP_WRITEFLASH).empty());

    // A built-in curve is written whole; the next whole read is "Custom"
    // again only for a table of no curve.
    Click(Curve(1));
    EXPECT_TRUE(SetEnabled());
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(RequestedAddresses(sim, OP_WRITEFLASH).size(), 256u);
    EXPECT_EQ(page->StoredCurve()->Name(), "SCurve");
    EXPECT_FALSE(Curve(4).isEnabled());
}

// A read asks EEPROM 22 and 23, then 0 and 1, then the entries: the
// controller that falls silent after 140 replies leaves entry 136
// unanswered.
INSTANTIATE_TEST_SUITE_P(
    Ends, UnfinishedReadTest,
    testing::Values(
        UnfinishedReadCase{"FailsAtTheSensorType", 0, -1, -1, false, kNotResponding},
        UnfinishedReadCase{"FailsAtTheSensorTypeOnRefresh", 0, -1, -1, true, kNotResponding},
        UnfinishedReadCase{"FailsAtEntry136", 140, -1, 136, false, kNotResponding},
        UnfinishedReadCase{"FailsAtEntry136OnRefresh", 140, -1, 136, true, kNotResponding},
        UnfinishedReadCase{"CancelledAtEntry16", 0, 16, 16, false, kReadCancelled},
        UnfinishedReadCase{"CancelledAtEntry16OnRefresh", 0, 16, 16, true, kReadCancelled}),
    [](const testing::TestParamInfo<UnfinishedReadCase>& p) { return std::string(p.param.what); });

TEST_F(ThrottlePageTest, CustomIsEnabledOnlyWhileTheControllerHoldsTheTableRead)
{
    ThrottleCurve::Table values = kSCurveTable;
    values[100] = static_cast<uint8_t>(values[100] + 1);
    PutTable(values);
    page->OnSetActive();
    EXPECT_TRUE(Curve(4).isEnabled());

    // A whole write of another curve replaces the table read.
    Click(Curve(0));
    EXPECT_TRUE(Curve(4).isEnabled());
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(page->StoredCurve()->Name(), "Linear");
    EXPECT_FALSE(Curve(4).isEnabled());

    // So does a write cut short.
    PutTable(values);
    Click(Control<QPushButton>(ids::kRefresh));
    EXPECT_TRUE(Curve(4).isChecked());
    EXPECT_TRUE(Curve(4).isEnabled());
    Click(Curve(2));
    CancelAt(16);
    Click(Control<QPushButton>(ids::kSet));
    cancelTimer.stop();
    EXPECT_EQ(page->StoredCurve(), nullptr);
    EXPECT_FALSE(Curve(4).isEnabled());
    EXPECT_TRUE(SetEnabled());
}

TEST_F(ThrottlePageTest, ACancelDuringATransactionInFlightEndsItWithoutWaitingOutTheRetries)
{
    // Long waits: a read that did not hear the cancel would wait out three
    // attempts of three of them and end as not responding.
    link.SetRetries(3);
    link.SetRetryDelay(1000);
    // At entry 16's progress point the controller falls silent; the next
    // request is met, on the simulator's line thread, by a cancel of the
    // progress dialog's source: a stop that comes from outside the window's
    // thread while the read waits for the reply.
    std::atomic<platform::CancelSource*> cancel{nullptr};
    bool armed = false;
    QTimer arm;
    arm.setInterval(0);
    QObject::connect(&arm, &QTimer::timeout, [&] {
        for (CUpgradeDlg* dialog : page->findChildren<CUpgradeDlg*>())
            if (!armed && dialog->Position() == 16) {
                armed = true;
                SetFaults([](sim::SimFaults& f) { f.silent = true; });
                cancel.store(&dialog->CancelSource());
            }
    });
    sim.SetTraceListener([&](const sim::TraceEntry& e) {
        if (e.kind == sim::TraceEntry::Kind::Request)
            if (platform::CancelSource* source = cancel.exchange(nullptr))
                source->Cancel();
    });
    sim.ClearTrace();
    arm.start();
    page->OnSetActive();
    arm.stop();
    sim.SetTraceListener(nullptr);

    // Ended as a cancelled read: entry 17 asked once, no box, no curve.
    ASSERT_TRUE(armed);
    std::vector<int> expected;
    for (int i = 0; i <= 17; ++i)
        expected.push_back(0x1000 + i);
    EXPECT_EQ(RequestedAddresses(sim, OP_READFLASH), expected);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(page->findChildren<CUpgradeDlg*>().empty());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(page->ChosenCurve(), nullptr);
    EXPECT_FALSE(Curve(4).isEnabled());
    EXPECT_EQ(outcomes, std::vector<QString>{kReadCancelled});

    // The link has its cancel source back: the next read goes through.
    sim.SetFaults({});
    Click(Control<QPushButton>(ids::kRefresh));
    EXPECT_EQ(page->StoredCurve()->Name(), "Linear");
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(outcomes.back(), QStringLiteral("Throttle sensor and curve read"));
}

TEST_F(ThrottlePageTest, AControllerThatStopsAnsweringGivesTheMessageAndTheWindowBack)
{
    link.SetRetries(1);
    // One wait per request; the replies before the dropped one keep the
    // fixture's wait, which a busy machine may need.
    sim::SimFaults faults;
    // The sensor code is read before the table, so the 40th reply falls among the table entries
    // and the sensor buttons are already set.
    faults.dropEveryNth = 40; // in the table
    sim.SetFaults(faults);
    page->OnSetActive();
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Motor controller is not responding"});
    EXPECT_TRUE(page->findChildren<CUpgradeDlg*>().empty());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(page->StoredCurve(), nullptr);
    EXPECT_TRUE(Sensor(0).isChecked()); // read before the failure

    // The port closed: Set does nothing, Refresh ends with the message.
    boxes.Clear();
    link.Close();
    Click(Curve(1));
    const std::size_t before = sim.RequestCount();
    Click(Control<QPushButton>(ids::kSet));
    EXPECT_EQ(sim.RequestCount(), before);
    EXPECT_TRUE(boxes.Boxes().empty());
    Click(Control<QPushButton>(ids::kRefresh));
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Motor controller is not responding"});
}

TEST_F(ThrottlePageTest, TheGraphDrawsTheChosenCurveToTheTopRightCornerAndNothingBeforeARead)
{
    const QFrame& graph = Control<QFrame>(ids::kGraph);
    // contentsRect leaves out the frame's border and counts from the frame's own corner; adding
    // pos() turns it into coordinates of the page, which is what grab pictures. Indexing the image
    // with them holds at a device pixel ratio of 1.
    const QRect client = graph.contentsRect().translated(graph.pos());
    const auto blackPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = client.top(); y <= client.bottom(); ++y)
            for (int x = client.left(); x <= client.right(); ++x)
                count += image.pixelColor(x, y) == QColor(Qt::black);
        return count;
    };
    EXPECT_EQ(blackPixels(page->grab().toImage()), 0);

    page->OnSetActive();
    for (std::size_t i = 0; i < 4; ++i) {
        Click(Curve(i));
        const QImage image = page->grab().toImage();
        // Entries 254 and 255 are 255: the top row, the last column.
        EXPECT_EQ(image.pixelColor(client.right(), client.top()), QColor(Qt::black)) << i;
        // One pixel wide: about one black pixel a column, never a filled area.
        EXPECT_GE(blackPixels(image), client.width());
        // A line of one pixel that only rises needs at most about width plus height pixels, and
        // the factor 3 leaves room. For an area of 200 by 100 the limit is 900, while a filled
        // half would take 10000.
        EXPECT_LT(blackPixels(image), 3 * (client.width() + client.height()));
    }
}

TEST_F(ThrottlePageTest, AChosenCurveOrSensorNotYetWrittenIsMarked)
{
    const auto marked = [](const QWidget& control) {
        return control.property(kUnwrittenProperty).toBool() && control.font().bold();
    };
    page->OnSetActive(); // Linear, sensor 255
    EXPECT_FALSE(marked(Curve(0)));
    Click(Curve(2));
    EXPECT_TRUE(marked(Curve(2)));
    EXPECT_FALSE(marked(Curve(0)));
    Click(Sensor(2));
    EXPECT_TRUE(marked(Sensor(2)));
    Click(Sensor(1)); // an ohm button: its label carries the mark too
    EXPECT_TRUE(marked(Sensor(1)));
    EXPECT_TRUE(marked(Control<QWidget>(ids::kSymbolLabel5kTo0)));
    EXPECT_FALSE(marked(Sensor(2)));
    Click(Sensor(0));
    EXPECT_FALSE(marked(Sensor(1)));
    EXPECT_FALSE(marked(Control<QWidget>(ids::kSymbolLabel5kTo0)));

    Click(Control<QPushButton>(ids::kSet));
    EXPECT_FALSE(marked(Curve(2)));
    Click(Curve(0));
    EXPECT_TRUE(marked(Curve(0)));
    // Refresh reads again and puts the selection back to what is stored, discarding the unwritten
    // choice of Linear.
    Click(Control<QPushButton>(ids::kRefresh));
    EXPECT_FALSE(marked(Curve(2))); // Progressive, as written
    EXPECT_FALSE(marked(Curve(0)));
    EXPECT_TRUE(Curve(2).isChecked());
}
