// A close asked for while a long operation runs waits for it: the port stays
// open under the operation until it has ended, then the window closes the
// orderly way. The user's close (the close box, "&Exit") lets the operation
// run to its end, so a table write is never left half done by it; a stop
// request cancels what can be cancelled.
#include "app/commandids.h"
#include "app/framestatusbar.h"
#include "dialogs/differencesdlg.h"
#include "dialogs/upgradedlg.h"
#include "link/packet.h"
#include "model/builtincurves.h"
#include "model/curvelist.h"
#include "model/progresssink.h"
#include "model/throttletable.h"
#include "pages/propsheet.h"
#include "pages/throttle.h"
#include "tests/app/framefixture.h"
#include "tests/support/simrequests.h"
#include "widgets/controlid.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using apptest::FrameTest;
using apptest::StoredValue;
using apptest::WaitUntil;

namespace {

// Keeps the window's events flowing at every progress point, as the
// progress dialog does, and runs a test's action at one of them.
class PumpingSink : public ProgressSink {
public:
    PumpingSink(int atEntry, std::function<void()> action, std::function<void()> everyStep)
        : m_atEntry(atEntry), m_action(std::move(action)), m_everyStep(std::move(everyStep))
    {
    }

    void SetMessage(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int entry) override
    {
        m_last = entry;
        if (entry == m_atEntry)
            m_action();
    }
    void PumpMessages() override
    {
        QCoreApplication::processEvents();
        m_everyStep();
    }
    bool IsCancelled() override { return m_cancel != nullptr && m_cancel->IsCancelled(); }

    void WatchCancel(const platform::CancelSource* cancel) { m_cancel = cancel; }
    int LastEntry() const { return m_last; }

private:
    int m_atEntry;
    std::function<void()> m_action;
    std::function<void()> m_everyStep;
    const platform::CancelSource* m_cancel = nullptr;
    int m_last = -1;
};

// How the window is asked to close.
enum class Ask { CloseBox, Exit, StopSignal };

class LongOperationTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The Throttle Response page: it has read the table once the window
        // is up, so nothing reads by itself while the test's operation runs.
        StoreSimPort({{"View", 1}});
        Load();
        frame->show();
        ASSERT_TRUE(
            WaitUntil([&] { return frame->Sheet().ThrottlePage().StoredCurve() != nullptr; }));
    }

    // What the window's close box, "&Exit" and a stop signal each do.
    void AskToClose(Ask ask)
    {
        switch (ask) {
        case Ask::CloseBox: frame->close(); break;
        case Ask::Exit: frame->CommandAction(command::kExit)->trigger(); break;
        case Ask::StopSignal: frame->OnStopRequested(); break;
        }
    }

    // After the request to close, at every progress point: the window and
    // its port are still there.
    void RecordWhileClosing()
    {
        if (!closeAsked)
            return;
        ++pointsAfterClose;
        stillOpenAfterTheClose = stillOpenAfterTheClose && !frame.isNull() &&
                                 frame->Link().IsOpen() && frame->isVisible();
    }

    // Reads the throttle table under a long-operation scope; at entry 16
    // the window is asked to close (the frame is disabled then, as under
    // the progress dialog).
    bool ReadWithCloseAt16(platform::CancelSource* cancel, Ask ask)
    {
        CLink& link = frame->Link();
        PumpingSink sink(
            16,
            [&] {
                closeAsked = true;
                QTimer::singleShot(0, frame.data(), [this, ask] { AskToClose(ask); });
            },
            [&] { RecordWhileClosing(); });
        sink.WatchCancel(cancel);
        CurveList curves;
        bool complete = false;
        const std::size_t before = sim.RequestCount();
        {
            CLongOperations::Scope scope(frame->LongOperations(), cancel);
            frame->setEnabled(false);
            platform::CancelSource* const previous = link.GetCancelSource();
            link.SetCancelSource(cancel);
            try {
                complete = ThrottleTable(link).Read(curves, &sink);
            } catch (const CCancelledException&) {
            }
            link.SetCancelSource(previous);
            lastEntry = sink.LastEntry();
            requests = sim.RequestCount() - before;
            frame->setEnabled(true);
            EXPECT_TRUE(link.IsOpen());
        }
        EXPECT_TRUE(stillOpenAfterTheClose);
        return complete;
    }

    void ExpectClosedInOrder()
    {
        ASSERT_TRUE(WaitUntil([&] { return frame.isNull(); }));
        EXPECT_EQ(StoredValue("View").toInt(), 1);
        // Written only by the close: the store began without it.
        EXPECT_TRUE(StoredValue("LogLevel").isValid());
        CSerialPort other(sim.SlavePath());
        EXPECT_TRUE(other.Open());
    }

    bool closeAsked = false;
    bool stillOpenAfterTheClose = true;
    int pointsAfterClose = 0;
    int lastEntry = -1;
    std::size_t requests = 0;
};

struct ReadCase {
    const char* name;
    bool cancellable;
    Ask ask;
    bool complete; // the read ran to its end
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CloseDuringAReadTest : public LongOperationTest,
                             public testing::WithParamInterface<ReadCase> {};

TEST_P(CloseDuringAReadTest, WaitsUntilTheReadHasEndedAndOnlyAStopCancelsIt)
{
    const ReadCase& c = GetParam();
    platform::CancelSource cancel;
    EXPECT_EQ(ReadWithCloseAt16(c.cancellable ? &cancel : nullptr, c.ask), c.complete);
    EXPECT_TRUE(frame->LongOperations().StopRequested());
    EXPECT_EQ(cancel.IsCancelled(), !c.complete);
    if (c.complete) {
        EXPECT_EQ(lastEntry, 240);
        EXPECT_GT(pointsAfterClose, 1);
        EXPECT_EQ(requests, 2u + 256u); // the table's two EEPROM cells, then its entries
    } else {
        // The stop is seen at the pump of entry 16's progress point, so the
        // read stops there.
        EXPECT_EQ(lastEntry, 16);
        EXPECT_EQ(requests, 2u + 17u);
    }
    ExpectClosedInOrder();
}

INSTANTIATE_TEST_SUITE_P(
    Asks, CloseDuringAReadTest,
    testing::Values(ReadCase{"CloseBoxUncancellable", false, Ask::CloseBox, true},
                    ReadCase{"CloseBox", true, Ask::CloseBox, true},
                    ReadCase{"Exit", true, Ask::Exit, true},
                    ReadCase{"StopSignal", true, Ask::StopSignal, false}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST_F(LongOperationTest, AStopRequestWaitsTooAndNothingWaitsWithoutAnOperation)
{
    {
        CLongOperations::Scope scope(frame->LongOperations());
        frame->OnStopRequested();
        EXPECT_TRUE(frame->LongOperations().StopRequested());
        QCoreApplication::processEvents();
        EXPECT_FALSE(frame.isNull());
        EXPECT_TRUE(frame->Link().IsOpen());
    }
    ExpectClosedInOrder();
}

// The window's two table writes: the Throttle page's "&Set" of another
// curve, and "&Restore from File..." onto a controller whose table differs
// from the file's in every entry.
enum class TableWrite { ThrottleSet, Restore };

struct WriteCase {
    const char* name;
    TableWrite write;
    Ask ask;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class CloseDuringATableWriteTest : public LongOperationTest,
                                   public testing::WithParamInterface<WriteCase> {
protected:
    // Runs an item of the "&Parameters" menu with its file dialog answered.
    void RunParametersItem(int item, const std::string& file)
    {
        apptest::OnNextModal<QFileDialog>(
            [file](QFileDialog* dialog) { apptest::ChooseInFileDialog(dialog, file); });
        QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("menuParameters"));
        ASSERT_NE(menu, nullptr);
        Q_EMIT menu->aboutToShow();
        menu->actions().at(item)->trigger();
    }

    void PutTable(const ThrottleCurve::Table& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            sim.SetFlash(static_cast<uint16_t>(0x1000 + i),
                         static_cast<uint16_t>(0x3400 + values[i]));
    }

    bool HoldsTable(const ThrottleCurve::Table& values) const
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            if ((sim.Flash(static_cast<uint16_t>(0x1000 + i)) & 0xFF) != values[i])
                return false;
        return true;
    }
};

TEST_P(CloseDuringATableWriteTest, LetsTheWriteFinishTheWholeTableThenCloses)
{
    const WriteCase& c = GetParam();
    // The simulator's table is Linear; what is written is the S-Curve.
    ASSERT_TRUE(HoldsTable(kLinearTable));
    const std::string path = m_dir.File("zl100.json");
    if (c.write == TableWrite::Restore) {
        PutTable(kSCurveTable);
        RunParametersItem(0, path);
        ASSERT_TRUE(WaitUntil(
            [&] { return frame->Status().OutcomeText().contains("Parameters saved to"); }));
        PutTable(kLinearTable);
    }

    // At the 16th entry's progress point of the write, the window is asked
    // to close; every later progress point sees the window still there.
    const QString message = c.write == TableWrite::ThrottleSet
                                ? QStringLiteral("Writing Throttle Table...")
                                : QStringLiteral("Restoring Parameters...");
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CUpgradeDlg* dialog = frame.isNull() ? nullptr : frame->findChild<CUpgradeDlg*>();
        if (dialog == nullptr || dialog->Message() != message)
            return;
        RecordWhileClosing();
        if (!closeAsked && dialog->Position() >= 16) {
            closeAsked = true;
            AskToClose(c.ask);
        }
    });
    sim.ClearTrace();
    watch.start();
    if (c.write == TableWrite::ThrottleSet) {
        CThrottle& page = frame->Sheet().ThrottlePage();
        QTest::mouseClick(FindControl<QRadioButton>(page, throttlepage::kCurveButtons[1]),
                          Qt::LeftButton); // S-Curve
        QTest::mouseClick(FindControl<QPushButton>(page, throttlepage::kSet), Qt::LeftButton);
    } else {
        apptest::OnNextModal<CDifferencesDlg>([](CDifferencesDlg* dialog) { dialog->accept(); });
        RunParametersItem(2, path);
    }
    watch.stop();

    ASSERT_TRUE(closeAsked);
    EXPECT_GT(pointsAfterClose, 1);
    EXPECT_TRUE(stillOpenAfterTheClose);
    // Every entry that differed was written: the table is the new curve
    // whole.
    const std::vector<int> writes = RequestedAddresses(sim, OP_WRITEFLASH);
    for (std::size_t i = 0; i < kSCurveTable.size(); ++i) {
        if (kSCurveTable[i] != kLinearTable[i]) {
            EXPECT_NE(std::find(writes.begin(), writes.end(), static_cast<int>(0x1000 + i)),
                      writes.end())
                << i;
        }
    }
    EXPECT_TRUE(HoldsTable(kSCurveTable));
    ExpectClosedInOrder();
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CloseDuringATableWriteTest,
    testing::Values(WriteCase{"ThrottleSetCloseBox", TableWrite::ThrottleSet, Ask::CloseBox},
                    WriteCase{"ThrottleSetExit", TableWrite::ThrottleSet, Ask::Exit},
                    WriteCase{"RestoreCloseBox", TableWrite::Restore, Ask::CloseBox},
                    WriteCase{"RestoreExit", TableWrite::Restore, Ask::Exit}),
    [](const testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

} // namespace
