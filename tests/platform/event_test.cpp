#include "platform/autoresetevent.h"
#include "platform/cancelsource.h"
#include "platform/manualresetevent.h"
#include "platform/waitany.h"
#include "platform/workerthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using platform::CancelSource;
using platform::Event;
using platform::WaitAny;
using platform::WaitStatus;
using platform::WorkerThread;

namespace {

// Long enough never to run out on a loaded machine; a wait that should end
// at once and does not is reported as a time-out instead of hanging the run.
constexpr int kLongMs = 10000;

bool Signalled(Event& e, int timeoutMs = kLongMs)
{
    return WaitAny({&e}, {}, timeoutMs).status == WaitStatus::Event;
}

} // namespace

TEST(Event, OneSetReleasesOneWaiterOrEveryWaiterByMode)
{
    struct Case {
        Event::Mode mode;
        int waiters;
        int released;
        bool setAfterwards;
    };
    const Case cases[] = {
        {Event::Mode::AutoReset, 2, 1, false},
        {Event::Mode::ManualReset, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == Event::Mode::AutoReset ? "auto-reset" : "manual-reset");
        Event e(c.mode);
        platform::ManualResetEvent done;
        std::atomic<int> returned{0};
        std::vector<std::future<std::size_t>> waiters;
        for (int i = 0; i < c.waiters; ++i)
            waiters.push_back(std::async(std::launch::async, [&] {
                // The event comes first: a waiter that can still see its
                // signal takes it even once done is set too.
                const auto r = WaitAny({&e, &done}, {}, kLongMs);
                ++returned;
                return r.status == WaitStatus::Event ? r.index : 99;
            }));
        e.Set();
        while (returned.load() == 0)
            std::this_thread::yield();
        done.Set();
        int released = 0;
        for (auto& w : waiters) {
            const std::size_t index = w.get();
            ASSERT_LT(index, 2u) << "a waiter timed out";
            released += index == 0;
        }
        EXPECT_EQ(released, c.released);
        EXPECT_EQ(e.IsSet(), c.setAfterwards);
        EXPECT_EQ(WaitAny({&e}, {}, 0).status,
                  c.setAfterwards ? WaitStatus::Event : WaitStatus::Timeout);

        // Several signals before a Reset are all cleared by it.
        e.Set();
        e.Set();
        e.Reset();
        EXPECT_FALSE(e.IsSet());
        EXPECT_EQ(WaitAny({&e}, {}, 0).status, WaitStatus::Timeout);
    }
}

TEST(CancelSource, StaysCancelledForEveryLaterWaitUntilReset)
{
    CancelSource cancel;
    EXPECT_FALSE(cancel.IsCancelled());
    auto pending = std::async(std::launch::async, [&] { return Signalled(cancel.Event()); });
    cancel.Cancel();
    EXPECT_TRUE(pending.get());

    // Waits that begin after the cancel end at once, and none uses it up.
    EXPECT_TRUE(Signalled(cancel.Event()));
    platform::AutoResetEvent other;
    const auto r = WaitAny({&other, &cancel.Event()}, {}, kLongMs);
    EXPECT_EQ(r.status, WaitStatus::Event);
    EXPECT_EQ(r.index, 1u);
    EXPECT_TRUE(cancel.IsCancelled());

    cancel.Reset();
    EXPECT_FALSE(cancel.IsCancelled());
    EXPECT_EQ(WaitAny({&cancel.Event()}, {}, 0).status, WaitStatus::Timeout);
    cancel.Cancel();
    EXPECT_TRUE(cancel.IsCancelled());
}

TEST(CancelSource, PassesItsCancelOnToTheSourceItNamesUntilTakenBack)
{
    // The window's stop source, a long operation's source, and one nested
    // in that operation: a wait on the innermost ends with the outermost.
    CancelSource stop;
    CancelSource operation;
    CancelSource nested;
    stop.PassOnTo(&operation);
    operation.PassOnTo(&nested);
    auto pending = std::async(std::launch::async, [&] { return Signalled(nested.Event()); });
    stop.Cancel();
    EXPECT_TRUE(pending.get());
    EXPECT_TRUE(operation.IsCancelled());

    // Only onwards: the operation's own Cancel leaves the stop source alone.
    stop.Reset();
    operation.Reset();
    nested.Reset();
    operation.Cancel();
    EXPECT_TRUE(nested.IsCancelled());
    EXPECT_FALSE(stop.IsCancelled());

    // A source named after the cancel is cancelled at once; one taken back
    // is no longer touched.
    stop.Cancel();
    CancelSource later;
    stop.PassOnTo(&later);
    EXPECT_TRUE(later.IsCancelled());
    stop.PassOnTo(nullptr);
    later.Reset();
    stop.Cancel();
    EXPECT_FALSE(later.IsCancelled());
}

TEST(CancelSource, ASourceTakenBackMayGoWhileAnotherThreadCancels)
{
    // Under the sanitizers: no Cancel on the other thread reaches a source
    // once PassOnTo has taken it back and it is destroyed.
    CancelSource stop;
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done.load())
            stop.Cancel();
    });
    for (int i = 0; i < 2000; ++i) {
        auto operation = std::make_unique<CancelSource>();
        const bool stoppedBefore = stop.IsCancelled();
        stop.PassOnTo(operation.get());
        stop.PassOnTo(nullptr);
        EXPECT_TRUE(operation->IsCancelled() || !stoppedBefore);
    }
    done.store(true);
    canceller.join();
}

TEST(WorkerThread, StopEndsTheFunctionReturnsItsResultAndClearsTheStopEvent)
{
    WorkerThread worker;
    EXPECT_EQ(worker.Stop(), 0); // nothing held yet

    std::atomic<bool> stopSeenAtStart{true};
    platform::ManualResetEvent started;
    for (int result : {7, 9}) {
        SCOPED_TRACE(result);
        started.Reset();
        ASSERT_TRUE(worker.Start([&, result] {
            stopSeenAtStart = worker.StopEvent().IsSet();
            started.Set();
            return Signalled(worker.StopEvent()) ? result : -1;
        }));
        EXPECT_TRUE(worker.IsRunning());
        ASSERT_TRUE(Signalled(started));
        EXPECT_EQ(worker.Stop(), result);
        // The second run would end at once if the first stop were still set.
        EXPECT_FALSE(stopSeenAtStart.load());
        EXPECT_FALSE(worker.StopEvent().IsSet());
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_TRUE(worker.HasEnded());
    }
}

TEST(WorkerThread, JoinWaitsForAFunctionThatEndsByItself)
{
    WorkerThread worker;
    platform::ManualResetEvent go;
    std::atomic<bool> stopWasSet{false};
    for (int result : {5, 6}) {
        SCOPED_TRACE(result);
        go.Reset();
        ASSERT_TRUE(worker.Start([&, result] {
            if (!Signalled(go))
                return -1;
            stopWasSet = worker.StopEvent().IsSet();
            return result;
        }));
        // A new start forgets that the previous function ended.
        EXPECT_FALSE(worker.HasEnded());
        EXPECT_FALSE(worker.EndedEvent().IsSet());
        go.Set();
        ASSERT_TRUE(Signalled(worker.EndedEvent()));
        EXPECT_TRUE(worker.HasEnded());
        EXPECT_TRUE(worker.IsRunning()); // ended, not yet joined
        EXPECT_EQ(worker.Join(), result);
        EXPECT_FALSE(stopWasSet.load());
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_TRUE(worker.HasEnded());
        EXPECT_EQ(worker.Join(), 0);
        EXPECT_EQ(worker.Stop(), 0);
    }
}

TEST(WorkerThread, DestructorStopsARunningThread)
{
    std::atomic<bool> stopped{false};
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([&] {
            stopped = Signalled(worker.StopEvent());
            return 0;
        }));
        EXPECT_TRUE(worker.IsRunning());
    }
    EXPECT_TRUE(stopped.load());
}
