/*
 * Checks waiting on auto-reset events and poll descriptors together through one WaitAny call,
 * which takes both lists and a timeout in milliseconds. The result has a status and an index into
 * the list that was ready. A wait that reports an event uses up its signal, so the same call made
 * again can give a different answer.
 */
#include "platform/autoresetevent.h"
#include "platform/tickcount.h"
#include "platform/waitany.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <thread>
#include <unistd.h>

using platform::AutoResetEvent;
using platform::WaitAny;
using platform::WaitStatus;

TEST(AutoResetEvent, OneSignalReleasesOneWait)
{
    AutoResetEvent e;
    e.Set();
    e.Set(); // two sets before a wait still count as one signal
    EXPECT_EQ(WaitAny({&e}, {}, 0).status, WaitStatus::Event);
    EXPECT_EQ(WaitAny({&e}, {}, 0).status, WaitStatus::Timeout);
}

TEST(AutoResetEvent, ResetClearsSignal)
{
    AutoResetEvent e;
    e.Set();
    e.Reset();
    EXPECT_EQ(WaitAny({&e}, {}, 10).status, WaitStatus::Timeout);
}

TEST(WaitAny, FirstListedSignalledEventWins)
{
    AutoResetEvent a, b, c;
    b.Set();
    c.Set();
    auto r = WaitAny({&a, &b, &c}, {}, 0);
    EXPECT_EQ(r.status, WaitStatus::Event);
    EXPECT_EQ(r.index, 1u);
    // The first wait used up b alone; c keeps its signal and is found now, at index 2.
    r = WaitAny({&a, &b, &c}, {}, 0);
    EXPECT_EQ(r.index, 2u);
}

TEST(WaitAny, NullEventKeepsIndicesAndNeverFires)
{
    AutoResetEvent b;
    b.Set();
    auto r = WaitAny({nullptr, &b}, {}, 0);
    EXPECT_EQ(r.status, WaitStatus::Event);
    EXPECT_EQ(r.index, 1u);
    EXPECT_EQ(WaitAny({nullptr}, {}, 10).status, WaitStatus::Timeout);
}

TEST(WaitAny, TimesOutAfterAtLeastTheTimeout)
{
    AutoResetEvent e;
    const uint64_t start = platform::TickCount();
    EXPECT_EQ(WaitAny({&e}, {}, 30).status, WaitStatus::Timeout);
    EXPECT_GE(platform::TickCount() - start, 30u);
}

TEST(WaitAny, ReportsReadyDescriptorAndHangUp)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    AutoResetEvent e;
    EXPECT_EQ(WaitAny({&e}, {{fds[0], POLLIN}}, 0).status, WaitStatus::Timeout);

    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // An empty pipe can be written and the other end has a byte to read, so both entries are ready
    // and the first is reported.
    auto r = WaitAny({&e}, {{fds[1], POLLOUT}, {fds[0], POLLIN}}, 0);
    EXPECT_EQ(r.status, WaitStatus::Fd);
    EXPECT_EQ(r.index, 0u);
    EXPECT_TRUE(r.revents & POLLOUT);

    close(fds[1]);
    char c;
    // With the byte taken and the write end closed, only the hang-up is left, which poll reports
    // unasked.
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    r = WaitAny({&e}, {{fds[0], POLLIN}}, 0);
    EXPECT_EQ(r.status, WaitStatus::Fd);
    EXPECT_TRUE(r.revents & POLLHUP);
    close(fds[0]);
}

TEST(WaitAny, FailsOnAClosedDescriptor)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(WaitAny({}, {{fds[0], POLLIN}}, 100).status, WaitStatus::Failed);
}

TEST(WaitAny, EventSetFromAnotherThreadWakesOneOfTwoWaiters)
{
    AutoResetEvent e, done;
    std::atomic<int> woken{0};
    auto waiter = [&] {
        // Index 0 means e. The waiter that misses it leaves through done, at index 1, and is not
        // counted.
        if (WaitAny({&e, &done}, {}, -1).index == 0)
            ++woken;
    };
    std::thread t1(waiter), t2(waiter);
    e.Set();
    while (woken.load() == 0)
        std::this_thread::yield();
    // Give a wrongly woken second waiter time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(woken.load(), 1);
    // One signal is enough, as one waiter is left; without it the joins would never return.
    done.Set();
    t1.join();
    t2.join();
    EXPECT_EQ(woken.load(), 1);
}
