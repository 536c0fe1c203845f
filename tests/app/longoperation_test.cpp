// A close asked for while a long operation runs waits for it: the port stays
// open under the operation until it has ended, then the window closes the
// orderly way. Where the operation can be cancelled, the close cancels it.
#include "model/curvelist.h"
#include "model/progresssink.h"
#include "model/throttletable.h"
#include "tests/app/framefixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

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

class LongOperationTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The Control Panel reads the controller once at start-up, whichever
        // page is shown; that is over before the operation starts.
        StoreSimPort({{"View", 1}});
        Load();
        frame->show();
        ASSERT_TRUE(WaitUntil([&] { return sim.ReplyCount() >= apptest::kFirstRefreshReads; }));
    }

    // Reads the throttle table under a long-operation scope; at entry 16
    // the window manager asks the window to close (the frame is disabled
    // then, as under the progress dialog). Each later progress point
    // records whether the window and its port were still there.
    bool ReadWithCloseAt16(platform::CancelSource* cancel)
    {
        CLink& link = frame->Link();
        bool stillOpenAfterTheClose = true;
        bool closeAsked = false;
        PumpingSink sink(
            16,
            [&] {
                closeAsked = true;
                QTimer::singleShot(0, frame.data(), [this] { frame->close(); });
            },
            [&] {
                if (closeAsked && entriesAfterClose++ > 0)
                    stillOpenAfterTheClose = stillOpenAfterTheClose && !frame.isNull() &&
                                             link.IsOpen() && frame->isVisible();
            });
        sink.WatchCancel(cancel);
        CurveList curves;
        bool complete = false;
        const std::size_t before = sim.RequestCount();
        {
            CLongOperations::Scope scope(frame->LongOperations(), cancel);
            frame->setEnabled(false);
            link.SetCancelSource(cancel);
            try {
                complete = ThrottleTable(link).Read(curves, &sink);
            } catch (const CCancelledException&) {
            }
            link.SetCancelSource(nullptr);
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
        CSerialPort other(sim.SlavePath());
        EXPECT_TRUE(other.Open());
    }

    int entriesAfterClose = 0;
    int lastEntry = -1;
    std::size_t requests = 0;
};

TEST_F(LongOperationTest, CloseDuringAReadWaitsUntilTheReadHasEnded)
{
    EXPECT_TRUE(ReadWithCloseAt16(nullptr));
    EXPECT_EQ(lastEntry, 240);
    EXPECT_GT(entriesAfterClose, 1);
    EXPECT_EQ(requests, 2u + 256u); // the table's two EEPROM cells, then its entries
    ExpectClosedInOrder();
}

TEST_F(LongOperationTest, CloseCancelsAnOperationThatCanBeCancelled)
{
    platform::CancelSource cancel;
    EXPECT_FALSE(ReadWithCloseAt16(&cancel));
    EXPECT_TRUE(cancel.IsCancelled());
    // The close is seen at the pump of entry 16's progress point, so the
    // read stops there.
    EXPECT_EQ(lastEntry, 16);
    EXPECT_EQ(requests, 2u + 17u);
    ExpectClosedInOrder();
}

TEST_F(LongOperationTest, ExitAndStopSignalsWaitTooAndNothingWaitsWithoutAnOperation)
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

} // namespace
