// A log opened with a header: the header is the file's first line, unstamped
// and whatever the level, even while other threads are logging into it.
#include "tests/log/logtestsupport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <latch>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr char kHeader[] = "Time,Throttle,Temperature,Battery,Current,Errors";

struct HeaderCase {
    const char* name;
    int level;
    bool timestamps;
};

class LogFileHeader : public LogFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(LogFileHeader, IsTheUnstampedFirstLineAndLinesFollowAsTheLevelSays)
{
    const HeaderCase& c = GetParam();
    const std::string path = PathOf("Monitor.log");
    WriteFile(path, "0,12,25,48.1,3,0\r\n");
    CLogFile log(c.level, c.timestamps);
    ASSERT_TRUE(log.Open(path, kHeader));
    log.Log(1, "1,14,25,48.0,5,0");
    log.Log(c.level + 1, "above the level");
    log.Close();

    const std::vector<std::string> lines = SplitCrLf(ReadFile(path));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], kHeader);
    std::vector<std::string> rest(lines.begin() + 1, lines.end());
    if (c.level == 0) {
        EXPECT_TRUE(rest.empty());
    } else {
        ASSERT_EQ(rest.size(), 1u);
        const std::string prefix = c.timestamps ? rest[0].substr(0, 23) : "";
        if (c.timestamps) {
            EXPECT_TRUE(WholeMatch(kPrefixPattern).Matches(prefix)) << rest[0];
        }
        EXPECT_EQ(rest[0].substr(prefix.size()), "1,14,25,48.0,5,0");
    }
    // The old file was moved aside, header and all untouched.
    const std::map<std::string, std::string> backups = OtherFiles("Monitor.log");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups.begin()->second, "0,12,25,48.1,3,0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, LogFileHeader,
                         ::testing::Values(HeaderCase{"LevelZero", 0, true},
                                           HeaderCase{"StampedLines", 1, true},
                                           HeaderCase{"PlainLines", 3, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

constexpr int kLoggers = 8;
constexpr int kFiles = 150;

// Threads that log into one log without pause from construction until
// destruction, numbering their lines.
class BusyLoggers {
public:
    explicit BusyLoggers(CLog& log)
    {
        std::latch running(kLoggers);
        for (int thread = 0; thread < kLoggers; ++thread)
            m_threads.emplace_back([this, &log, &running, thread] {
                running.count_down();
                for (int n = 0; !m_done.load(); ++n)
                    log.Log(1 + n % 4, "t%02d n%06d", thread, n);
            });
        running.wait();
    }
    ~BusyLoggers()
    {
        m_done = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    BusyLoggers(const BusyLoggers&) = delete;
    BusyLoggers& operator=(const BusyLoggers&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_threads;
};

// Waits until the file holds more than the header line, which means the
// loggers were writing while it was open; false if that never happens.
bool SeesLinesAfterTheHeader(const std::string& path)
{
    const std::uintmax_t headerLine = std::strlen(kHeader) + 2;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(path, error);
        if (!error && size > headerLine)
            return true;
        std::this_thread::yield();
    }
    return false;
}

TEST_F(LogFileTest, HeaderComesFirstWhileOtherThreadsLogWithoutPause)
{
    CLogFile log(4, true);
    {
        const BusyLoggers loggers(log);
        // Fresh files one after another, and then the first fifty again,
        // which rotates them; every Open meets loggers waiting for the lock.
        for (int round = 0; round < kFiles; ++round) {
            const std::string path = PathOf("run" + std::to_string(round % 100) + ".csv");
            if (round % 3 == 0)
                log.Close();
            ASSERT_TRUE(log.Open(path, kHeader));
            ASSERT_TRUE(SeesLinesAfterTheHeader(path)) << path;
        }
    }
    log.Close();

    // Every file, the rotated ones too, was begun by an Open with the header.
    const std::map<std::string, std::string> files = AllFiles();
    EXPECT_GE(files.size(), 100u);
    for (const auto& [name, content] : files) {
        const std::vector<std::string> lines = SplitCrLf(content);
        ASSERT_GE(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0], kHeader) << name << " begins with " << lines[0];
    }
}

} // namespace
