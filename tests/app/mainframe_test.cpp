// The main window against the simulated controller: start-up from the
// settings store, menus and command enabling, placement and size, the
// Reset command, and the orderly close.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "dialogs/memorydlg.h"
#include "dialogs/monitorplot.h"
#include "link/link.h"
#include "pages/monitor.h"
#include "pages/page.h"
#include "pages/propsheet.h"
#include "tests/app/framefixture.h"
#include "tests/support/memorylog.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using apptest::FrameTest;
using apptest::SeenBox;
using apptest::StoredValue;
using apptest::WaitUntil;

namespace {

// One menu row in a form that can be compared and printed. An id of 0 does not by itself mean a
// separator: an action without a command number reads as 0 too, so the empty text tells them
// apart.
struct Item {
    std::string text; // empty for a separator
    int id;           // 0 for a separator
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; a failed comparison then prints rows instead of raw bytes.
void PrintTo(const Item& item, std::ostream* os)
{
    *os << (item.text.empty() ? "separator" : item.text) << " " << item.id;
}

std::vector<Item> ItemsOf(const QMenu* menu)
{
    std::vector<Item> items;
    for (const QAction* action : menu->actions()) {
        // An action that has no "commandId" property yields an invalid QVariant, whose toInt() is
        // 0.
        if (action->isSeparator())
            items.push_back({"", 0});
        else
            items.push_back({action->text().toStdString(), action->property("commandId").toInt()});
    }
    return items;
}

// Menus come back in menu bar order, which the tests index: 0 is Settings, 1 Tools, 2 View, 3
// Parameters and 4 Help. An action without a submenu would add a null pointer.
std::vector<QMenu*> MenusOf(CMainFrame& frame)
{
    std::vector<QMenu*> menus;
    for (QAction* action : frame.menuBar()->actions())
        menus.push_back(action->menu());
    return menus;
}

// Opens the menu as the user would, which brings its enabling up to date.
void ShowAndHide(QMenu* menu)
{
    // popup() emits aboutToShow and returns at once, unlike exec(), so the menu can be hidden
    // again without a user.
    menu->popup(QPoint(0, 0));
    menu->hide();
}

using MainFrameTest = FrameTest;

TEST_F(MainFrameTest, MenusHoldEveryCommandWithItsNumberAndText)
{
    StoreMissingPort();
    Load();
    const std::vector<QMenu*> menus = MenusOf(*frame);
    // The count is asserted, not just expected, because the lines below index the list.
    ASSERT_EQ(menus.size(), 5u);
    EXPECT_EQ(menus[0]->title(), QStringLiteral("&Settings"));
    EXPECT_EQ(menus[1]->title(), QStringLiteral("&Tools"));
    // Beside the tool's own three.
    EXPECT_EQ(menus[2]->title(), QStringLiteral("&View"));
    EXPECT_EQ(menus[3]->title(), QStringLiteral("&Parameters"));
    EXPECT_EQ(menus[4]->title(), QStringLiteral("&Help"));

    // The numbers are written out instead of taken from the command constants, so a constant that
    // changes its value fails here.
    EXPECT_EQ(ItemsOf(menus[0]),
              (std::vector<Item>{
                  {"&Port...", 32771}, {"P&rogram...", 32772}, {"", 0}, {"&Exit", 57665}}));
    // Trimmed at start-up: the memory viewer's entries are gone.
    EXPECT_EQ(
        ItemsOf(menus[1]),
        (std::vector<Item>{
            {"Re&set", 32782}, {"&Upgrade...", 32780}, {"", 0}, {"Write Error Log...", 32783}}));
    // These entries carry no command number, so they are compared by text with id 0, as are those
    // of the Parameters menu.
    EXPECT_EQ(ItemsOf(menus[2]), (std::vector<Item>{{"Monitor &Plot", 0}}));
    EXPECT_EQ(ItemsOf(menus[3]), (std::vector<Item>{{"&Save to File...", 0},
                                                    {"&Compare with File...", 0},
                                                    {"&Restore from File...", 0}}));
    EXPECT_EQ(ItemsOf(menus[4]), (std::vector<Item>{{"&About Dynaskop...", 57664}}));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Korvane Motor Control Monitor"));
}

TEST_F(MainFrameTest, MemoryViewerCommandsStayReachableByNumberOnly)
{
    StoreMissingPort();
    Load();
    const std::vector<Item> viewer = {{"&Read FLASH...", command::kReadFlash},
                                      {"R&ead EEPROM...", command::kReadEeprom},
                                      {"Re&ad RAM...", command::kReadRam},
                                      {"&Write FLASH...", command::kWriteFlash},
                                      {"Wr&ite EEPROM...", command::kWriteEeprom}};
    for (const Item& item : viewer) {
        QAction* action = frame->CommandAction(item.id);
        ASSERT_NE(action, nullptr) << item.id;
        EXPECT_EQ(action->text().toStdString(), item.text);
        // associatedObjects() lists whatever the action was added to. The window itself may be
        // among them, but no menu may be.
        for (QObject* holder : action->associatedObjects())
            EXPECT_EQ(qobject_cast<QMenu*>(holder), nullptr) << item.text << " is in a menu";
    }
    // A number that belongs to no command gives null, not a default action.
    EXPECT_EQ(frame->CommandAction(12345), nullptr);
}

TEST_F(MainFrameTest, PortCommandsAreGreyedWhileThePortIsClosed)
{
    StoreMissingPort();
    Load();
    ASSERT_FALSE(frame->Link().Port().IsOpen());
    // Enabling is brought up to date when a menu is shown, so each menu is opened once before the
    // actions are looked at.
    for (QMenu* menu : MenusOf(*frame))
        ShowAndHide(menu);

    EXPECT_FALSE(frame->CommandAction(command::kUpgrade)->isEnabled());
    for (int id : {command::kReadFlash, command::kWriteFlash, command::kReadEeprom,
                   command::kWriteEeprom, command::kReadRam}) {
        EXPECT_FALSE(frame->CommandAction(id)->isEnabled()) << id;
        // A greyed command is also refused when sent by number, which the false result reports.
        EXPECT_FALSE(frame->SendCommand(id)) << id;
    }
    // Reset and the error log export stay enabled although they need the controller; they deal
    // with a closed port when they run.
    for (int id : {command::kPort, command::kProgram, command::kExit, command::kReset,
                   command::kWriteErrorLog, command::kAbout})
        EXPECT_TRUE(frame->CommandAction(id)->isEnabled()) << id;
}

TEST_F(MainFrameTest, PortCommandsFollowThePortEachTimeAMenuIsShown)
{
    StoreSimPort();
    Load();
    ASSERT_TRUE(frame->Link().Port().IsOpen());
    QMenu* tools = MenusOf(*frame)[1];
    ShowAndHide(tools);
    EXPECT_TRUE(frame->CommandAction(command::kUpgrade)->isEnabled());
    EXPECT_TRUE(frame->CommandAction(command::kReadRam)->isEnabled());

    frame->Link().Port().Close();
    // Closing the port does not touch the actions. Upgrade still looks enabled until the next
    // showing of the menu, which also updates Read RAM although it sits in no menu.
    EXPECT_TRUE(frame->CommandAction(command::kUpgrade)->isEnabled());
    ShowAndHide(tools);
    EXPECT_FALSE(frame->CommandAction(command::kUpgrade)->isEnabled());
    EXPECT_FALSE(frame->CommandAction(command::kReadRam)->isEnabled());
}

// No store is written before loading, so each value below is the window's own fallback for a
// missing key.
TEST_F(MainFrameTest, EmptyStoreStartsWithTheDefaults)
{
    Load();
    CLink& link = frame->Link();
    EXPECT_EQ(link.Port().GetPortName(), "COM2");
    EXPECT_EQ(frame->DiagnosticsLog().GetLevel(), 3);
    EXPECT_EQ(link.GetWriteDelay(), 20);
    EXPECT_EQ(link.GetRetries(), 3);
    EXPECT_EQ(link.GetRetryDelay(), 200);
    EXPECT_EQ(link.GetResetDelay(), 40);
    EXPECT_EQ(frame->Sheet().GetActiveIndex(), CPropSheet::kControlPage);
    EXPECT_GT(frame->BandHeight(), 0);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // The page area starts below the band at the top of the window. The stored position refers to
    // this point, not to the window's corner.
    EXPECT_EQ(frame->PageAreaTopLeft(), QPoint(0, frame->BandHeight()));
    // The path is relative and resolves inside the private working directory that the fixture sets
    // up.
    EXPECT_TRUE(std::filesystem::is_regular_file("Logs/Dynaskop.log"));
}

TEST_F(MainFrameTest, ClosingWritesEveryKey)
{
    StoreMissingPort({{"LogLevel", 4}, {"NumRetries", 2}, {"WriteDelay", 9}, {"ResetDelay", 8}});
    Load();
    // The band height is read now because closing destroys the window.
    const int band = frame->BandHeight();
    CloseFrame();
    EXPECT_EQ(StoredValue("LogLevel").toInt(), 4);
    EXPECT_EQ(StoredValue("NumRetries").toInt(), 2);
    EXPECT_EQ(StoredValue("WriteDelay").toInt(), 9);
    EXPECT_EQ(StoredValue("RetryDelay").toInt(), 5);
    EXPECT_EQ(StoredValue("ResetDelay").toInt(), 8);
    EXPECT_EQ(StoredValue("ComPort").toString(),
              QString::fromStdString(m_dir.File("no-such-device")));
    EXPECT_EQ(StoredValue("View").toInt(), 0);
    EXPECT_EQ(StoredValue("Left").toInt(), 0);
    // The window stood at y = 0, so its page area, and with it the stored Top, lies one band
    // height lower.
    EXPECT_EQ(StoredValue("Top").toInt(), band);
    // The store had no line settings at the start, so these keys show that closing writes the
    // defaults as well.
    EXPECT_EQ(StoredValue("BaudRate").toInt(), 9600);
    EXPECT_EQ(StoredValue("ByteSize").toInt(), 8);
    EXPECT_EQ(StoredValue("Parity").toInt(), 0);
    EXPECT_EQ(StoredValue("StopBits").toInt(), 0);
    EXPECT_EQ(StoredValue("XonXoff").toInt(), 0);
    EXPECT_EQ(StoredValue("RtsControl").toInt(), 0);
}

TEST_F(MainFrameTest, ViewTwoOpensOnTheMonitorPageAfterTheControlPanelHasRead)
{
    StoreSimPort({{"View", 2}});
    Load();
    frame->show();
    EXPECT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= apptest::kFirstRefreshReads; }));
    // The wait gives surplus reads time to arrive, so the exact count of 11 after it means
    // something; the wait above ends as soon as 11 replies are in.
    QTest::qWait(100);
    EXPECT_EQ(sim.RequestCount(), apptest::kFirstRefreshReads);
    EXPECT_EQ(frame->Sheet().GetActiveIndex(), CPropSheet::kMonitorPage);
    EXPECT_EQ(frame->Sheet().currentWidget(), &frame->Sheet().Page(CPropSheet::kMonitorPage));

    // The page has had its first activation: showing it reads nothing more.
    frame->Sheet().SetActivePage(CPropSheet::kControlPage);
    QTest::qWait(100);
    EXPECT_EQ(sim.RequestCount(), apptest::kFirstRefreshReads);
    CloseFrame();
    // The stored view is the page active at the close, so the 2 from the start has been replaced.
    EXPECT_EQ(StoredValue("View").toInt(), 0);
}

TEST_F(MainFrameTest, PlacementComesBackAfterAMove)
{
    StoreSimPort({{"Left", 60}, {"Top", 150}});
    Load();
    const int band = frame->BandHeight();
    // Top names the page area, so the window's corner lies one band height above the stored 150.
    EXPECT_EQ(frame->pos(), QPoint(60, 150 - band));
    EXPECT_EQ(frame->PageAreaTopLeft(), QPoint(60, 150));
    frame->show();
    ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= apptest::kFirstRefreshReads; }));

    frame->move(90, 20);
    ASSERT_TRUE(WaitUntil([&] { return frame->PageAreaTopLeft() == QPoint(90, 20 + band); }));
    CloseFrame();
    EXPECT_EQ(StoredValue("Left").toInt(), 90);
    EXPECT_EQ(StoredValue("Top").toInt(), 20 + band);

    // CloseFrame has waited for the old window to destroy itself, so this second window starts
    // from the store the first one wrote.
    Load();
    EXPECT_EQ(frame->pos(), QPoint(90, 20));
    // Shown, an undecorated window stays exactly there; one that a window
    // manager decorates has its frame moved back to that corner once.
    frame->show();
    // The simulator keeps counting across both windows, so the second refresh is complete at 2 *
    // 11 = 22 replies.
    ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= 2 * apptest::kFirstRefreshReads; }));
    EXPECT_EQ(frame->pos(), QPoint(90, 20));
    EXPECT_EQ(frame->PageAreaTopLeft(), QPoint(90, 20 + band));
}

// Counts the paint events of one window's widgets.
class PaintCounter : public QObject {
public:
    // A filter on the application object sees the events of all widgets in the main thread, so
    // child widgets need no filter of their own.
    explicit PaintCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int Count() const { return m_count.load(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // window() gives the top-level widget that holds the watched one, so paints of other
        // windows are left out. The cast relies on the isWidgetType() check before it.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window)
            ++m_count;
        // False lets the event go on to its receiver; the counter must not swallow the paint it
        // counts.
        return false;
    }

private:
    QWidget* m_window;
    std::atomic<int> m_count{0};
};

TEST_F(MainFrameTest, WindowIsPaintedBeforeTheFirstRead)
{
    StoreSimPort();
    Load();
    PaintCounter paints(frame.data());
    // -1 stands for "no request yet". The exchange succeeds only while that value is in place, so
    // the paint count of the first request is kept and later requests change nothing.
    std::atomic<int> paintsAtFirstRequest{-1};
    sim.SetTraceListener([&](const sim::TraceEntry& entry) {
        // A failed exchange overwrites its expected value, so a fresh -1 is needed for each call.
        int none = -1;
        if (entry.kind == sim::TraceEntry::Kind::Request)
            paintsAtFirstRequest.compare_exchange_strong(none, paints.Count());
    });
    frame->show();
    ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= apptest::kFirstRefreshReads; }));
    sim.SetTraceListener(nullptr);
    // 0 would mean that the first read went out before anything was drawn, and -1 that no request
    // was seen.
    EXPECT_GT(paintsAtFirstRequest.load(), 0);
}

TEST_F(MainFrameTest, TheMonitorPlotIsFedByThePagesPollsWithoutReadsOfItsOwn)
{
    StoreSimPort();
    StartAndRefresh();
    QAction* open = nullptr;
    // The plot's action has no command number, so it is looked up by its text in the View menu.
    for (QAction* action : frame->findChild<QMenu*>("menuView")->actions())
        if (action->text() == QStringLiteral("Monitor &Plot"))
            open = action;
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_NE(frame->MonitorPlot(), nullptr);
    EXPECT_TRUE(frame->MonitorPlot()->isVisible());
    EXPECT_EQ(frame->MonitorPlot()->windowTitle(), QStringLiteral("Monitor Plot"));

    CMonitor& page = frame->Sheet().MonitorPage();
    // One gauge is ticked, so each poll has one value to read and requests can be compared with
    // samples one to one.
    FindControl<QCheckBox>(page, monitorpage::kGaugeBoxes[0])->click();
    const std::size_t before = sim.RequestCount();
    FindControl<QPushButton>(page, monitorpage::kStart)->click();
    ASSERT_TRUE(WaitUntil([&] { return frame->MonitorPlot()->Samples().size() >= 2; }, 5000));
    // The same button stops the polling. Closing the page follows before the requests are counted.
    FindControl<QPushButton>(page, monitorpage::kStart)->click();
    page.OnClosePage();
    // One RAM read a poll, the throttle's, and nothing else (the poll the
    // stop met may have been read but not shown).
    const std::size_t reads = sim.RequestCount() - before;
    const std::size_t samples = frame->MonitorPlot()->Samples().size();
    // With 2 samples shown, 2 or 3 reads are accepted: the third belongs to a poll that was
    // stopped before its value was plotted. A plot that read for itself would go beyond that.
    EXPECT_GE(reads, samples);
    EXPECT_LE(reads, samples + 1);
    open->trigger(); // a second time: the same window
    EXPECT_EQ(frame->findChildren<CMonitorPlot*>().size(), 1);
}

// The coordinates are variants so that a case can store a number or a text, as the settings store
// may hold either.
struct FarCase {
    const char* name;
    QVariant left;
    QVariant top;
};

void PrintTo(const FarCase& c, std::ostream* os)
{
    *os << c.name;
}

class FarPlacementTest : public FrameTest, public testing::WithParamInterface<FarCase> {};

TEST_P(FarPlacementTest, WindowComesOntoAScreen)
{
    StoreMissingPort({{"Left", GetParam().left}, {"Top", GetParam().top}});
    Load();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is placed but not yet shown, so its size is taken from the size hint. The whole
    // rectangle must fit on the screen, not just its corner.
    const QRect window(frame->pos(), frame->sizeHint());
    EXPECT_TRUE(screen.contains(window)) << window.x() << "," << window.y();
}

// Besides far-off numbers, the cases store words that are not numbers and numbers too large for a
// 32-bit int. Each of them must still end in a visible placement.
INSTANTIATE_TEST_SUITE_P(
    Frame, FarPlacementTest,
    testing::Values(FarCase{"FarRightDown", 99999, 99999}, FarCase{"FarLeftUp", -99999, -99999},
                    FarCase{"Text", "left", "top"}, FarCase{"Huge", "1e99", "-99999999999999"}),
    [](const testing::TestParamInfo<FarCase>& p) { return std::string(p.param.name); });

TEST_F(MainFrameTest, CannotBeMaximisedOrResized)
{
    StoreSimPort();
    StartAndRefresh();
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // Equal minimum and maximum sizes are what fix the size; the window flags only take away the
    // maximise button.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(frame->size(), frame->minimumSize());

    // The size follows the page container, with the menu bar above it and
    // the status bar below.
    EXPECT_EQ(frame->centralWidget(), &frame->Sheet());
    EXPECT_EQ(frame->Sheet().width(), frame->width());
    EXPECT_EQ(frame->Sheet().height() + frame->menuBar()->height() + frame->statusBar()->height(),
              frame->height());
    // Qt holds a resize within the minimum and maximum, so the larger size must not take effect.
    // The short wait lets a late size change show itself.
    frame->resize(frame->width() + 200, frame->height() + 100);
    QTest::qWait(50);
    EXPECT_EQ(frame->size(), frame->minimumSize());
}

// The stored input, the flow control the port ends up with, and the value written back at the
// close.
struct MaskCase {
    int xonXoff;
    int rtsControl;
    bool outXonXoff;
    int storedXonXoff;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << "XonXoff " << c.xonXoff << ", RtsControl " << c.rtsControl;
}

class LineMaskTest : public FrameTest, public testing::WithParamInterface<MaskCase> {};

// A pseudo-terminal takes XON/XOFF but has no RTS line, so only RTS
// control 0 and 2 (handshake) reach it; the rest of the masking is shown
// on the line state the tool builds.
TEST_P(LineMaskTest, OnlyTheLowBitsReachThePort)
{
    const MaskCase& c = GetParam();
    StoreSimPort({{"XonXoff", c.xonXoff}, {"RtsControl", c.rtsControl}});
    Load();
    LineSettings line;
    // The settings come from the open port, so this checks what reached the device and not just
    // what was read from the store.
    ASSERT_TRUE(frame->Link().Port().GetLineSettings(line));
    EXPECT_EQ(line.outXonXoff, c.outXonXoff);
    CloseFrame();
    EXPECT_EQ(StoredValue("XonXoff").toInt(), c.storedXonXoff);
    EXPECT_EQ(StoredValue("RtsControl").toInt(), 0);
}

// Bit 0 decides XON/XOFF: 2 (binary 10) turns it off and is stored as 0, while 3 (binary 11) turns
// it on and is stored as 1. An RTS control of 4 has its two low bits clear and so counts as 0.
INSTANTIATE_TEST_SUITE_P(Frame, LineMaskTest,
                         testing::Values(MaskCase{2, 0, false, 0}, MaskCase{3, 0, true, 1},
                                         MaskCase{1, 4, true, 1}, MaskCase{0, 0, false, 0}));

TEST_F(MainFrameTest, ClosedPortStoresTheLineSettingsReadAtStartUp)
{
    StoreMissingPort({{"XonXoff", 2},
                      {"RtsControl", 7},
                      {"Parity", 2},
                      {"BaudRate", 19200},
                      {"ByteSize", 7},
                      {"StopBits", 2}});
    Load();
    ASSERT_FALSE(frame->Link().Port().IsOpen());
    CloseFrame();
    // There is no open port to ask, so the start-up values are stored, already masked: XonXoff 2
    // keeps one bit and becomes 0, RtsControl 7 keeps two bits and becomes 3.
    EXPECT_EQ(StoredValue("XonXoff").toInt(), 0);
    EXPECT_EQ(StoredValue("RtsControl").toInt(), 3);
    EXPECT_EQ(StoredValue("Parity").toInt(), 2);
    EXPECT_EQ(StoredValue("BaudRate").toInt(), 19200);
    EXPECT_EQ(StoredValue("ByteSize").toInt(), 7);
    EXPECT_EQ(StoredValue("StopBits").toInt(), 2);
}

TEST_F(MainFrameTest, RefusedLineSettingsLeaveTheDefaultsAndThoseAreStored)
{
#ifdef _WIN32
    GTEST_SKIP() << "the simulator's line here is a raw TCP port, which has no line settings "
                    "to refuse";
#endif
    // A pty keeps only 8 data bits without parity.
    StoreSimPort({{"Parity", 2}, {"ByteSize", 7}, {"BaudRate", 19200}});
    Load();
    LineSettings line;
    ASSERT_TRUE(frame->Link().Port().GetLineSettings(line));
    // The settings are refused as a whole: even the baud rate goes back to its default, although
    // parity and data bits are what the pty does not take.
    EXPECT_EQ(line, LineSettings{});
    CloseFrame();
    EXPECT_EQ(StoredValue("Parity").toInt(), 0);
    EXPECT_EQ(StoredValue("ByteSize").toInt(), 8);
    EXPECT_EQ(StoredValue("BaudRate").toInt(), 9600);
}

TEST_F(MainFrameTest, BusyDeviceLeavesThePortClosedAndTheToolRunning)
{
#ifdef _WIN32
    GTEST_SKIP() << "the simulator's line here is a TCP port, which a second program may open "
                    "too (a COM port held by another program: windows_window_sim_tests)";
#endif
    StoreSimPort({{"RetryDelay", 5}, {"NumRetries", 1}});
    // The device is opened before the window loads and stays open for the rest of the test, so the
    // window's own attempt finds it busy.
    CSerialPort holder(sim.SlavePath());
    ASSERT_TRUE(holder.Open());

    SeenBox box;
    // The answer is in place before loading, since an unanswered modal box would hold up the test.
    apptest::AnswerNextBox(box);
    Load();
    EXPECT_FALSE(frame->Link().Port().IsOpen());
    frame->show();
    // The box is waited for after the window is shown, because the first page reads the controller
    // only then.
    ASSERT_TRUE(WaitUntil([&] { return box.seen; }));
    EXPECT_EQ(box.caption, QStringLiteral("Korvane Motor Control Monitor"));
    EXPECT_EQ(box.text, QStringLiteral("Motor controller is not responding"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(sim.RequestCount(), 0u);
    CloseFrame();
    // The failed open does not erase the chosen port; its name is stored again for the next start.
    EXPECT_EQ(StoredValue("ComPort").toString(), SimPort());
}

TEST_F(MainFrameTest, ExitReleasesThePortWithItsReaderEnded)
{
    StoreSimPort();
    StartAndRefresh();
    ASSERT_TRUE(frame->SendCommand(command::kExit));
    ASSERT_TRUE(WaitUntil([&] { return frame.isNull(); }));

    // Another port gets the device, and its own reader gets every reply:
    // nothing of the closed window still reads the line.
    MemoryLog log;
    CLink link(log);
    link.SetRetryDelay(100);
    link.Port().SetPortName(sim.SlavePath());
    ASSERT_TRUE(link.Port().Open());
    ASSERT_TRUE(link.StartReader());
    // The cell gets a known value, so the reply can be told from a zero left in the variable.
    sim.SetEeprom(200, 0x5A);
    uint8_t value = 0;
    EXPECT_TRUE(link.GetEeprom(200, value));
    EXPECT_EQ(value, 0x5A);
    // A successful read alone could hide a reply lost to another reader and fetched again by a
    // retry. The absent time-out entry shows that the first try was answered.
    EXPECT_EQ(log.Count("Write 1 timed out 1"), 0u);
    EXPECT_EQ(StoredValue("ComPort").toString(), SimPort());
}

TEST_F(MainFrameTest, ResetSendsTheResetRequestAndShowsNothing)
{
    StoreSimPort();
    StartAndRefresh();
    // The start-up reads are dropped, so the one request waited for below is the reset and stands
    // at the front of the trace.
    sim.ClearTrace();
    ASSERT_TRUE(frame->SendCommand(command::kReset));
    ASSERT_TRUE(WaitUntil([&] { return sim.RequestCount() == 1; }));
    const std::vector<sim::TraceEntry> trace = sim.Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().kind, sim::TraceEntry::Kind::Request);
    ASSERT_EQ(trace.front().bytes.size(), 7u);
    EXPECT_EQ(trace.front().bytes[1], 5);
    // No dialog or message box is left open by the command.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

std::string LogFileText()
{
    // The tests call this while the window is still open, so log lines must reach the file without
    // waiting for the close.
    return ScratchDir::Read("Logs/Dynaskop.log");
}

struct ResetLogCase {
    int logLevel;
    bool logged;
};

void PrintTo(const ResetLogCase& c, std::ostream* os)
{
    *os << "LogLevel " << c.logLevel;
}

class ResetLogTest : public FrameTest, public testing::WithParamInterface<ResetLogCase> {};

// The command counts as handled even though the reset fails: it returns true and opens no box, and
// the log level decides whether a trace of the failure remains.
TEST_P(ResetLogTest, ResetOnAClosedPortIsOnlyLogged)
{
    StoreMissingPort({{"LogLevel", GetParam().logLevel}});
    Load();
    EXPECT_TRUE(frame->SendCommand(command::kReset));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Comparing the two booleans covers both directions: the entry must be there at levels 2 and 3
    // and must be missing at 0 and 1.
    EXPECT_EQ(LogFileText().find("Reset failed") != std::string::npos, GetParam().logged);
}

// The boundary lies between 1 and 2, and the cases stand on both sides of it.
INSTANTIATE_TEST_SUITE_P(Frame, ResetLogTest,
                         testing::Values(ResetLogCase{3, true}, ResetLogCase{2, true},
                                         ResetLogCase{1, false}, ResetLogCase{0, false}));

TEST_F(MainFrameTest, AnOldDiagnosticsLogIsMovedAside)
{
    // The old log must exist before loading, because the window opens its own log under the same
    // name.
    std::filesystem::create_directory("Logs");
    ScratchDir::Write("Logs/Dynaskop.log", "last run\r\n");
    StoreMissingPort();
    Load();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("Logs"))
        names.push_back(entry.path().filename().string());
    // Two names are the new log and the old one under another name, so nothing was overwritten or
    // deleted.
    ASSERT_EQ(names.size(), 2u);
    // Directory order is unspecified and the new name of the old log is not fixed here, so files
    // are told apart by whether they bear the current log's name.
    for (const std::string& name : names) {
        if (name == "Dynaskop.log") {
            // Only the new run's word on its port.
            EXPECT_NE(LogFileText().find(" not opened: no such device\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(ScratchDir::Read("Logs/" + name), "last run\r\n") << name;
        }
    }
}

TEST_F(MainFrameTest, AboutCommandShowsTheAboutBox)
{
    StoreMissingPort();
    Load();
    QString title;
    QString version;
    // The handler copies the texts out while the dialog exists, for the checks after it has
    // closed. Clicking OK is what ends the dialog and lets the command return.
    apptest::OnNextModal<QDialog>([&](QDialog* modal) {
        title = modal->windowTitle();
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("versionLabel")))
            version = label->text();
        if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("okButton")))
            ok->click();
    });
    EXPECT_TRUE(frame->SendCommand(command::kAbout));
    EXPECT_EQ(title, QStringLiteral("About Dynaskop"));
    // Just the start of the text is compared, so a new version number does not break the test.
    EXPECT_TRUE(version.startsWith(QStringLiteral("Korvane Motor Control Monitor v")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

TEST_F(MainFrameTest, TheMemoryCommandsOpenTheViewerInTheirModeWhileThePortIsOpen)
{
    StoreSimPort();
    StartAndRefresh();
    const std::pair<int, ViewerMode> commands[] = {
        {command::kReadFlash, ViewerMode::ReadFlash},
        {command::kWriteFlash, ViewerMode::WriteFlash},
        {command::kReadEeprom, ViewerMode::ReadEeprom},
        {command::kWriteEeprom, ViewerMode::WriteEeprom},
        {command::kReadRam, ViewerMode::ReadRam},
    };
    // The viewer opens in the mode that belongs to the command. It is rejected at once, because
    // the command returns only after its dialog has closed.
    for (const auto& [id, mode] : commands) {
        WithDialogOf<CMemoryDlg>(id, [mode = mode](CMemoryDlg& viewer) {
            EXPECT_EQ(viewer.Mode(), mode);
            viewer.reject();
        });
    }
    frame->Link().Close();
    // No menu was shown after the port closed, so the refusal cannot come from a menu's refresh;
    // sending a command has to check the port's state itself.
    for (const auto& [id, mode] : commands)
        EXPECT_FALSE(frame->SendCommand(id)) << id;
}
