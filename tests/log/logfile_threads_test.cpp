#include "tests/log/logtestsupport.h"

#include <atomic>
#include <cstdio>
#include <latch>
#include <optional>
#include <thread>

namespace {

constexpr int kThreads = 8;
constexpr int kLinesPerThread = 400;

// Lengths run from the bare header to the full 127 characters, so short and
// long writes overlap, and each thread fills with its own letter, so a line
// spliced from two threads cannot pass for either.
std::string MessageFor(int thread, int n)
{
    char head[32];
    std::snprintf(head, sizeof head, "t%02d n%04d ", thread, n);
    std::string message = head;
    const std::size_t room = CLog::kMaxMessage - message.size();
    message.append((static_cast<std::size_t>(thread) * 31 + static_cast<std::size_t>(n) * 7) %
                       (room + 1),
                   static_cast<char>('a' + thread));
    return message;
}

struct Origin {
    int thread;
    int n;
};

// The thread and number of a line that is exactly one message of MessageFor,
// with or without a prefix; nothing for anything else.
std::optional<Origin> OriginOf(const std::string& line)
{
    static const WholeMatch shape("(" + kPrefixPattern + ")?(t([0-9]{2}) n([0-9]{4}) [a-z]*)");
    std::vector<std::string> groups;
    if (!shape.Matches(line, &groups))
        return std::nullopt;
    const Origin origin{std::stoi(groups[2]), std::stoi(groups[3])};
    if (origin.thread >= kThreads || origin.n >= kLinesPerThread ||
        groups[1] != MessageFor(origin.thread, origin.n))
        return std::nullopt;
    return origin;
}

// Checks that every line of one file is whole and that each thread's lines
// are in the order it wrote them; counts them into seen.
void CheckFile(const std::string& name, const std::string& content,
               std::vector<std::vector<int>>& seen)
{
    SCOPED_TRACE(name);
    std::vector<int> lastOf(kThreads, -1);
    for (const std::string& line : SplitCrLf(content)) {
        const std::optional<Origin> origin = OriginOf(line);
        ASSERT_TRUE(origin.has_value()) << "not a whole line: " << line;
        EXPECT_GT(origin->n, lastOf[origin->thread]) << line;
        lastOf[origin->thread] = origin->n;
        ++seen[origin->thread][origin->n];
    }
}

void LogFrom(CLogFile& log, int thread, std::latch& start)
{
    start.arrive_and_wait();
    for (int n = 0; n < kLinesPerThread; ++n)
        log.Log(1 + n % 4, "%s", MessageFor(thread, n).c_str());
}

TEST_F(LogFileTest, ManyThreadsLoggingAtOnceGiveWholeLinesOnly)
{
    const std::string path = PathOf("Dynaskop.log");
    CLogFile log(4, true);
    ASSERT_TRUE(log.Open(path));

    std::latch start(kThreads + 1);
    std::atomic<bool> done{false};
    std::thread toggler([&] {
        start.arrive_and_wait();
        while (!done.load())
            log.SetTimestamps(!log.GetTimestamps());
    });
    std::vector<std::thread> loggers;
    for (int thread = 0; thread < kThreads; ++thread)
        loggers.emplace_back(LogFrom, std::ref(log), thread, std::ref(start));
    for (std::thread& logger : loggers)
        logger.join();
    done = true;
    toggler.join();
    log.Close();

    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kLinesPerThread, 0));
    CheckFile(path, ReadFile(path), seen);
    for (int thread = 0; thread < kThreads; ++thread)
        for (int n = 0; n < kLinesPerThread; ++n)
            ASSERT_EQ(seen[thread][n], 1) << "thread " << thread << " line " << n;
}

TEST_F(LogFileTest, OpeningAndClosingWhileOthersLogKeepsLinesWhole)
{
    const std::string path = PathOf("Dynaskop.log");
    CLogFile log(4, true);
    ASSERT_TRUE(log.Open(path));

    std::latch start(kThreads + 1);
    std::atomic<bool> done{false};
    std::thread reopener([&] {
        start.arrive_and_wait();
        for (int round = 0; round == 0 || !done.load(); ++round) {
            if (round % 2 == 0)
                log.Close();
            EXPECT_TRUE(log.Open(path));
        }
    });
    std::vector<std::thread> loggers;
    for (int thread = 0; thread < kThreads; ++thread)
        loggers.emplace_back(LogFrom, std::ref(log), thread, std::ref(start));
    for (std::thread& logger : loggers)
        logger.join();
    done = true;
    reopener.join();
    log.Close();

    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kLinesPerThread, 0));
    for (const auto& [name, content] : AllFiles())
        CheckFile(name, content, seen);
    // Lines logged while the file was closed are lost; none may appear twice.
    for (int thread = 0; thread < kThreads; ++thread)
        for (int n = 0; n < kLinesPerThread; ++n)
            ASSERT_LE(seen[thread][n], 1) << "thread " << thread << " line " << n;
}

} // namespace
