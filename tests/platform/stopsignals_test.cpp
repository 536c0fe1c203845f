// The stop signals watched instead of handled: each one noted on a
// descriptor until taken, the previous handling back once the watch ends.
#include "platform/processsignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>

namespace {

bool Readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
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

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalWatchTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGINT    ? "Interrupt"
                                                : p.param == SIGTERM ? "Terminate"
                                                                     : "HangUp");
                         });

} // namespace
