// The stop signals watched instead of handled: each one noted on a
// descriptor until taken, the previous handling back once the watch ends,
// and the named cancel source cancelled in the handler itself.
#include "platform/cancelsource.h"
#include "platform/processsignals.h"
#include "platform/waitany.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

bool Readable(int fd, int timeoutMs = 0)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN) != 0;
}

class StopSignalWatchTest : public testing::TestWithParam<int> {};

TEST_P(StopSignalWatchTest, EachSignalIsNotedUntilTakenAndTheOldHandlingComesBack)
{
    struct sigaction before = {};
    ASSERT_EQ(sigaction(GetParam(), nullptr, &before), 0);
    ASSERT_TRUE(platform::WatchStopSignals());
    const int fd = platform::StopSignalHandle();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(Readable(fd));
    EXPECT_EQ(platform::TakeStopSignal(), 0);

    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_TRUE(Readable(fd));
    EXPECT_EQ(platform::TakeStopSignal(), GetParam());
    EXPECT_FALSE(Readable(fd));
    EXPECT_EQ(platform::TakeStopSignal(), 0);

    // Two before a take: the last one counts.
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_EQ(platform::TakeStopSignal(), GetParam());

    platform::UnwatchStopSignals();
    EXPECT_EQ(platform::StopSignalHandle(), platform::kNoHandle);
    struct sigaction after = {};
    ASSERT_EQ(sigaction(GetParam(), nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Where the signal goes: to the process (any thread takes it), or to the
// thread that waits on the named source itself, interrupting its wait.
enum class Target { Process, WaitingThread };

class StopSignalCancelTest : public testing::TestWithParam<std::tuple<int, Target>> {};

TEST_P(StopSignalCancelTest, EachSignalCancelsTheNamedSourceInItsHandler)
{
    const auto [number, target] = GetParam();
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs a signal's handler only at its own safe points;
    // one sent to a thread that is about to block in poll() may wait there
    // until the poll ends, so the handler's timing cannot be checked here.
    if (target == Target::WaitingThread)
        GTEST_SKIP() << "ThreadSanitizer defers a signal sent to one thread past its poll()";
#endif
    ASSERT_TRUE(platform::WatchStopSignals());
    platform::CancelSource named;
    platform::CancelOnStopSignal(&named);
    EXPECT_FALSE(named.IsCancelled());

    // A wait far longer than the test, as a reply wait with long retries.
    std::promise<pthread_t> waiter;
    auto waited = std::async(std::launch::async, [&] {
        waiter.set_value(pthread_self());
        return platform::WaitAny({&named.Event()}, {}, 60000).status;
    });
    const pthread_t thread = waiter.get_future().get();
    if (target == Target::Process)
        ASSERT_EQ(kill(getpid(), number), 0);
    else
        ASSERT_EQ(pthread_kill(thread, number), 0);
    EXPECT_EQ(waited.get(), platform::WaitStatus::Event);
    EXPECT_TRUE(named.IsCancelled());
    // Noted too, by the handler on whichever thread took the signal.
    EXPECT_TRUE(Readable(platform::StopSignalHandle(), 10000));
    EXPECT_EQ(platform::TakeStopSignal(), number);

    // Named after the signal: cancelled at once. Named no more: left alone.
    platform::CancelSource later;
    platform::CancelOnStopSignal(&later);
    EXPECT_TRUE(later.IsCancelled());
    platform::CancelOnStopSignal(nullptr);
    later.Reset();
    ASSERT_EQ(raise(number), 0);
    EXPECT_FALSE(later.IsCancelled());
    EXPECT_EQ(platform::TakeStopSignal(), number);
    platform::UnwatchStopSignals();

    // The next watch begins without the old stop, and a source named while
    // nothing is watched is not taken.
    platform::CancelSource early;
    platform::CancelOnStopSignal(&early);
    ASSERT_TRUE(platform::WatchStopSignals());
    platform::CancelSource fresh;
    platform::CancelOnStopSignal(&fresh);
    EXPECT_FALSE(fresh.IsCancelled());
    platform::CancelOnStopSignal(nullptr);
    ASSERT_EQ(raise(number), 0);
    EXPECT_FALSE(fresh.IsCancelled());
    EXPECT_FALSE(early.IsCancelled());
    EXPECT_EQ(platform::TakeStopSignal(), number);
    platform::UnwatchStopSignals();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalCancelTest,
                         testing::Combine(testing::Values(SIGINT, SIGTERM, SIGHUP),
                                          testing::Values(Target::Process, Target::WaitingThread)),
                         [](const testing::TestParamInfo<std::tuple<int, Target>>& p) {
                             const int number = std::get<0>(p.param);
                             return std::string(number == SIGINT    ? "Interrupt"
                                                : number == SIGTERM ? "Terminate"
                                                                    : "HangUp") +
                                    (std::get<1>(p.param) == Target::Process
                                         ? "ToTheProcess"
                                         : "ToTheWaitingThread");
                         });

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalWatchTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGINT    ? "Interrupt"
                                                : p.param == SIGTERM ? "Terminate"
                                                                     : "HangUp");
                         });

} // namespace
