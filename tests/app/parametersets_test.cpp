// The "&Parameters" menu over the real window and the simulator on a pty:
// save a controller to a file, compare with it, restore it, and a cancel
// that meets the restore's transaction in flight.
#include "app/framestatusbar.h"
#include "dialogs/differencesdlg.h"
#include "dialogs/upgradedlg.h"
#include "link/packet.h"
#include "model/builtincurves.h"
#include "model/parametertable.h"
#include "pages/control.h"
#include "pages/propsheet.h"
#include "platform/cancelsource.h"
#include "tests/app/framefixture.h"
#include "tests/support/eventually.h"
#include "tests/support/simrequests.h"
#include "widgets/controlid.h"

#include <QMenu>
#include <QTableWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using apptest::FrameTest;
using apptest::WaitUntil;

namespace {

// Drives the save, compare and restore items of the menu and checks the file, the simulator's
// EEPROM and the status bar. Run triggers an item by its position, 0 for save, 1 for compare and 2
// for restore, with the file dialog answered in advance. AnswerDifferences likewise sets up the
// answer to the differences dialog, so it has to be called before Run. What that dialog showed
// collects in SeenDifferences, which grows until a test clears it.
class ParameterSetsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        StoreSimPort();
        StartAndRefresh();
        path = m_dir.File("zl100.json");
    }

    // Runs the menu item with its file dialog answered with the path.
    void Run(int item, const std::string& file)
    {
        // Set up before the trigger, because a modal dialog would hold trigger() until someone
        // answered it.
        apptest::OnNextModal<QFileDialog>(
            [file](QFileDialog* dialog) { apptest::ChooseInFileDialog(dialog, file); });
        QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("menuParameters"));
        ASSERT_NE(menu, nullptr);
        // The menu is not really opened here, so the signal is sent by hand to bring the items'
        // enabled state up to date.
        Q_EMIT menu->aboutToShow();
        QAction* action = menu->actions().at(item);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    // The differences the dialog shows, "what: controller / file" each, and
    // then it is accepted or closed.
    std::vector<std::string> SeenDifferences;
    void AnswerDifferences(bool accept)
    {
        apptest::OnNextModal<CDifferencesDlg>([this, accept](CDifferencesDlg* dialog) {
            QTableWidget& table = dialog->Table();
            for (int row = 0; row < table.rowCount(); ++row)
                SeenDifferences.push_back(table.item(row, 0)->text().toStdString() + ": " +
                                          table.item(row, 1)->text().toStdString() + " / " +
                                          table.item(row, 2)->text().toStdString());
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    }

    // EEPROM address of the Throttle Up Rate, for changing and reading the cell directly in the
    // simulator.
    uint8_t UpRateCell() const { return GetParameter(ParameterId::ThrottleUpRate).Cell(); }
    QString Outcome() { return frame->Status().OutcomeText(); }

    std::string path;
};

} // namespace

TEST_F(ParameterSetsTest, SavedThenRestoredOntoAChangedControllerWritesOnlyWhatDiffers)
{
    Run(0, path);
    ASSERT_TRUE(WaitUntil([&] { return Outcome().contains("Parameters saved to"); }))
        << Outcome().toStdString();
    EXPECT_NE(ScratchDir::Read(path).find("\"format\": 1"), std::string::npos);

    // Changes the controller behind the window's back: the file holds 3 and the cell now 9, hence
    // "9 / 3" below.
    sim.SetEeprom(UpRateCell(), 9);
    AnswerDifferences(false);
    Run(1, path);
    EXPECT_EQ(SeenDifferences, std::vector<std::string>{"Throttle Up Rate: 9 / 3"});

    SeenDifferences.clear();
    AnswerDifferences(true);
    sim.ClearTrace();
    Run(2, path);
    EXPECT_EQ(SeenDifferences, std::vector<std::string>{"Throttle Up Rate: 9 / 3"});
    EXPECT_EQ(sim.Eeprom(UpRateCell()), 3);
    EXPECT_TRUE(Outcome().contains("1 written and verified")) << Outcome().toStdString();
    // The page read the controller again.
    EXPECT_EQ(FindControl<QLabel>(frame->Sheet().ControlPage(), controlpanel::kThrottleUpRateValue)
                  ->text(),
              "3");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ParameterSetsTest, AnEqualControllerHasNoDifferencesAndABadFileIsNamedBeforeAnyRead)
{
    Run(0, path);
    ASSERT_TRUE(WaitUntil([&] { return Outcome().contains("Parameters saved to"); }));
    AnswerDifferences(false);
    Run(1, path);
    EXPECT_TRUE(SeenDifferences.empty());
    EXPECT_TRUE(Outcome().contains("No differences from zl100.json")) << Outcome().toStdString();

    const std::string bad = m_dir.File("bad.json");
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // Run opens it. Saved files carry format 1, so 7 is refused.
    std::ofstream(bad) << "{\"format\": 7}";
    apptest::SeenBox box;
    apptest::AnswerNextBox(box);
    // An unchanged count shows that the file was refused before the controller was asked for
    // anything.
    const std::size_t before = sim.RequestCount();
    Run(2, bad);
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(box.text.contains("format")) << box.text.toStdString();
    EXPECT_EQ(sim.RequestCount(), before);
}

TEST_F(ParameterSetsTest, TheCommandsAreGreyedWhileThePortIsClosed)
{
    frame->Link().Close();
    QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("menuParameters"));
    Q_EMIT menu->aboutToShow();
    for (QAction* action : menu->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(ParameterSetsTest, ACancelDuringTheTablesTransactionInFlightEndsTheRestoreThere)
{
    Run(0, path);
    ASSERT_TRUE(WaitUntil([&] { return Outcome().contains("Parameters saved to"); }));
    // Another table on the controller: the restore writes the file's back.
    for (int i = 0; i < 256; ++i)
        sim.SetFlash(static_cast<uint16_t>(0x1000 + i), 0x3407);
    // Long waits: a write that did not hear the cancel would wait one out
    // and send the entry again.
    CLink& link = frame->Link();
    link.SetRetryDelay(2000);

    // At entry 16's progress point of the restore the controller falls
    // silent. Once a request has gone unanswered, another thread cancels
    // the progress dialog's source, as a stop from outside the window's
    // thread would, and lets the controller answer again when the
    // operation has given the link's cancel source back.
    std::atomic<platform::CancelSource*> cancel{nullptr};
    std::atomic<bool> unanswered{false};
    QTimer arm;
    arm.setInterval(0);
    QObject::connect(&arm, &QTimer::timeout, [&] {
        CUpgradeDlg* dialog = frame->findChild<CUpgradeDlg*>();
        if (cancel.load() == nullptr && dialog != nullptr &&
            dialog->Message() == QStringLiteral("Restoring Parameters...") &&
            dialog->Position() >= 16) {
            sim.SetFaults([] {
                sim::SimFaults faults;
                faults.silent = true;
                return faults;
            }());
            cancel.store(&dialog->CancelSource());
        }
    });
    sim.SetTraceListener([&](const sim::TraceEntry& e) {
        if (e.kind == sim::TraceEntry::Kind::Request && cancel.load() != nullptr)
            unanswered.store(true);
    });
    platform::CancelSource* const idle = &frame->StopSource();
    std::thread stopper([&] {
        EXPECT_TRUE(testsupport::Eventually([&] { return unanswered.load(); }, 30000));
        // The transaction in flight keeps its long waits; the pages' reads
        // after the restore, which may meet the silence still, wait little.
        link.SetRetryDelay(100);
        if (platform::CancelSource* source = cancel.load())
            source->Cancel();
        EXPECT_TRUE(testsupport::Eventually([&] { return link.GetCancelSource() == idle; }, 30000));
        sim.SetFaults({});
    });
    arm.start();
    apptest::SeenBox box;
    AnswerDifferences(true);
    apptest::AnswerNextBox(box);
    Run(2, path);
    stopper.join();
    arm.stop();
    sim.SetTraceListener(nullptr);

    // Entry 17 went out once and was not waited for again; nothing after it.
    const std::vector<int> writes = RequestedAddresses(sim, OP_WRITEFLASH);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 0x1000 + 17), 1);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 0x1000 + 18), 0);
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(box.text.startsWith("The restore was cancelled.")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(
        "Throttle Table (entries 0-16 rewritten, entry 17 perhaps, the rest as they were)"))
        << box.text.toStdString();
    EXPECT_TRUE(Outcome().contains("Restore incomplete")) << Outcome().toStdString();
    EXPECT_EQ(sim.Flash(0x1000 + 16), 0x3400 + kLinearTable[16]); // the file's
    EXPECT_EQ(sim.Flash(0x1000 + 18), 0x3407);
    EXPECT_TRUE(frame->isEnabled());
}
