/*
 * Takes a log through opening, writing, reopening, failing and closing, and compares what is left
 * on disk with what is expected. Table rows supply the settings, the actions and the resulting
 * files, while one test body per table opens the log, runs the row and reads the files back.
 * ExpectLines splits a file at its line ends and checks stamped lines in two parts, the prefix by
 * pattern and the text exactly. What file content cannot show is checked through descriptors,
 * errno, captured output and the failure listener.
 */
#include "tests/log/logtestsupport.h"
#include "tests/support/filesizelimit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <set>
#include <sys/resource.h>

namespace {

// Eight characters of date, a space, eight of time, four for the point and milliseconds, and two
// spaces: 8 + 1 + 8 + 4 + 2 = 23.
constexpr std::size_t kPrefixLength = 23; // "01/23/03 03:40:20.125  "

// One expected line without its line end. For a stamped line the text leaves out the prefix, whose
// time cannot be known beforehand.
struct Line {
    bool stamped;
    std::string text;
};

// The line counts must agree before the loop, which indexes both vectors with the same i. A failed
// ASSERT leaves only this function, so the calling test goes on to its remaining checks.
void ExpectLines(const std::string& content, const std::vector<Line>& expected)
{
    static const WholeMatch prefix(kPrefixPattern);
    const std::vector<std::string> lines = SplitCrLf(content);
    ASSERT_EQ(lines.size(), expected.size()) << "file:\n" << content;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
        if (expected[i].stamped) {
            // substr throws when its start lies beyond the end, so a line too short for a prefix
            // has to stop the check here.
            ASSERT_GE(lines[i].size(), kPrefixLength);
            EXPECT_TRUE(prefix.Matches(lines[i].substr(0, kPrefixLength)));
            EXPECT_EQ(lines[i].substr(kPrefixLength), expected[i].text);
        } else {
            EXPECT_EQ(lines[i], expected[i].text);
        }
    }
}

// Characters whose position is visible, so a cut in the wrong place shows.
std::string Numbered(std::size_t length)
{
    // Digits and letters alternate in tens: 0 to 9, then a to j, repeating every 20 characters.
    // Index 126 gives 6, so a text cut correctly at 127 characters ends in 6, and one cut a
    // character early ends in 5.
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('0' + i % 10 + (i / 10 % 2) * ('a' - '0'));
    return text;
}

// A row describes one complete run: the file before it, the log's settings, what is done while the
// log is open, and all files that remain.
struct EdgeCase {
    const char* name;
    int level;
    bool timestamps;
    std::optional<std::string> before; // the file's content before Open
    // Gets the path as well, so that a row can close the log and open the same file again.
    std::function<void(CTestLogFile&, const std::string& path)> act;
    std::vector<Line> lines;          // the whole file afterwards
    std::vector<std::string> backups; // their content; names are the rotation tests' business
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class LogFileEdgeCase : public LogFileTest, public ::testing::WithParamInterface<EdgeCase> {};

// Backups are found in the order of their names, which depend on the clock. Sorting both sides
// compares contents regardless of that order, yet still counts duplicates.
std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST_P(LogFileEdgeCase, LeavesExactlyTheExpectedFiles)
{
    const EdgeCase& c = GetParam();
    const std::string path = PathOf("Dynaskop.log");
    // No value means that no file exists, while an empty string creates a file of zero bytes. Open
    // has to cope with both, and neither may produce a backup.
    if (c.before)
        WriteFile(path, *c.before);
    CTestLogFile log(c.level, c.timestamps);
    ASSERT_TRUE(log.Open(path));
    c.act(log, path);
    // A row may have closed the log already, so this can be a second Close, which must do no harm.
    log.Close();

    ExpectLines(ReadFile(path), c.lines);
    std::vector<std::string> backups;
    for (const auto& [name, content] : OtherFiles())
        backups.push_back(content);
    EXPECT_EQ(Sorted(backups), Sorted(c.backups));
}

// Goes one level at a time through 1 to 5, so the lines in the file show exactly where the log's
// level cuts off.
void LogEveryLevel(CTestLogFile& log)
{
    for (int level = 1; level <= 5; ++level)
        log.Log(level, "level %d", level);
}

// Has to stand before kEdgeCases, which copies it during initialisation; objects in one source
// file are initialised in the order they are defined.
const std::string kOldRun = "01/23/03 03:40:20.125  Reply timeout\r\n";

// The message limit of 127 characters does not include the prefix: with timestamps, a message of
// 200 characters leaves a line of 23 + 127 = 150 before its line end. A line feed inside a message
// becomes a line end of its own, so a message that ends in one leaves an empty line behind it.
const EdgeCase kEdgeCases[] = {
    {"LevelZeroWritesNothing",
     0,
     true,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { LogEveryLevel(log); },
     {},
     {}},
    {"LevelThreeDropsTrafficAndKeepsFailures",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) {
         // Levels 4 and 5 lie above the log's level 3 and are dropped. The other three are kept in
         // the order of the calls, not sorted by level.
         log.Log(4, "TX: %02X %02X %02X %02X %02X %02X %02X", 0x5B, 0x02, 0x09, 0x00, 0x04, 0x00,
                 0x96);
         log.Log(2, "Reply timeout");
         log.Log(5, "%s", ":10010000214601360121470136007EFE09D2190140");
         log.Log(3, "level three");
         log.Log(1, "Upgrade failed");
     },
     {{false, "Reply timeout"}, {false, "level three"}, {false, "Upgrade failed"}},
     {}},
    {"LevelFiveWritesEveryLevel",
     5,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { LogEveryLevel(log); },
     {{false, "level 1"},
      {false, "level 2"},
      {false, "level 3"},
      {false, "level 4"},
      {false, "level 5"}},
     {}},
    {"ChangedLevelAppliesToTheNextLine",
     1,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) {
         // The same level 4 is dropped at level 1 and written at level 4, and after level 0 even a
         // level 1 line is dropped. Lines already written or dropped are not affected.
         log.Log(4, "before raising");
         log.SetLevel(4);
         log.Log(4, "after raising");
         log.SetLevel(0);
         log.Log(1, "after lowering");
     },
     {{false, "after raising"}},
     {}},
    {"WriteLineChecksTheLevelItself",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) {
         // Calls WriteLine directly, past Log, so a level check made in Log alone would let the
         // first line through.
         log.WriteLine(4, "above the level");
         log.WriteLine(3, "at the level");
     },
     {{false, "at the level"}},
     {}},
    {"EmptyFileIsReusedWithoutRotation",
     3,
     false,
     "",
     [](CTestLogFile& log, const std::string&) { log.Log(1, "first"); },
     {{false, "first"}},
     {}},
    {"NonEmptyFileIsRotated",
     3,
     false,
     kOldRun,
     [](CTestLogFile& log, const std::string&) { log.Log(1, "new run"); },
     {{false, "new run"}},
     {kOldRun}},
    {"LongMessageIsCutAfterThePrefix",
     3,
     true,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { log.Log(1, "%s", Numbered(200).c_str()); },
     {{true, Numbered(127)}},
     {}},
    {"WriteLineCutsALongMessage",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { log.WriteLine(1, Numbered(300).c_str()); },
     {{false, Numbered(127)}},
     {}},
    {"MessageOfExactly127IsKept",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { log.WriteLine(1, Numbered(127).c_str()); },
     {{false, Numbered(127)}},
     {}},
    {"PercentSignsThroughStringFormatAreUnchanged",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { log.Log(1, "%s", "100% done %d %s %n %%"); },
     {{false, "100% done %d %s %n %%"}},
     {}},
    {"EmptyMessageGivesAnEmptyLine",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { log.Log(1, "%s", ""); },
     {{false, ""}},
     {}},
    {"LineFeedInsideAMessageIsWrittenAsCrLf",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) { log.Log(1, "%s", ":00000001FF\nnext\n"); },
     {{false, ":00000001FF"}, {false, "next"}, {false, ""}},
     {}},
    {"TimestampsSwitchedOnApplyFromTheNextLine",
     1,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) {
         // A column header goes in plain and the data after it stamped, so one file holds both
         // kinds of line.
         log.Log(1, "%s", "Time,Throttle,Temperature");
         EXPECT_FALSE(log.GetTimestamps());
         log.SetTimestamps(true);
         EXPECT_TRUE(log.GetTimestamps());
         log.Log(1, "%s", "0,12,25");
     },
     {{false, "Time,Throttle,Temperature"}, {true, "0,12,25"}},
     {}},
    {"TimestampsSwitchedOffApplyFromTheNextLine",
     3,
     true,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) {
         log.Log(1, "stamped");
         log.SetTimestamps(false);
         log.Log(1, "plain");
     },
     {{true, "stamped"}, {false, "plain"}},
     {}},
    {"ClosedLogWritesNothing",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string&) {
         log.Log(1, "while open");
         log.Close();
         EXPECT_FALSE(log.IsOpen());
         // Both ways of writing are tried on the closed log, and neither may reopen the file or
         // add to it.
         log.Log(1, "after Close");
         log.WriteLine(1, "after Close, directly");
     },
     {{false, "while open"}},
     {}},
    {"ReopenAfterCloseRotates",
     1,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string& path) {
         log.Log(1, "first recording");
         log.Close();
         // The first recording left the file non-empty, so opening the same path again moves it
         // aside instead of continuing it.
         EXPECT_TRUE(log.Open(path));
         log.Log(1, "second recording");
     },
     {{false, "second recording"}},
     {"first recording\r\n"}},
    {"OpenWhileOpenClosesRotatesAndReopens",
     3,
     false,
     std::nullopt,
     [](CTestLogFile& log, const std::string& path) {
         log.Log(1, "one");
         EXPECT_TRUE(log.Open(path));
         // Looks at the whole directory because the first file has been renamed by now. A
         // descriptor still held on it would not be found under the original path.
         EXPECT_EQ(DescriptorsIn(std::filesystem::path(path).parent_path()).size(), 1u);
         log.Log(1, "two");
     },
     {{false, "two"}},
     {"one\r\n"}},
};

INSTANTIATE_TEST_SUITE_P(Table, LogFileEdgeCase, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LogFileTest, PrefixIsTheLocalTimeOfTheLine)
{
    const ScopedTimeZone zone;
    const std::string path = PathOf("Dynaskop.log");
    CLogFile log(3, true);
    ASSERT_TRUE(log.Open(path));
    // The line is stamped at some moment between these two readings, so its prefix must match one
    // of the milliseconds from before to after, both included.
    const std::int64_t before = NowMs();
    log.Log(2, "Reply timeout");
    const std::int64_t after = NowMs();
    log.Close();

    const std::vector<std::string> lines = SplitCrLf(ReadFile(path));
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = lines[0].substr(0, kPrefixLength);
    std::set<std::string> possible;
    for (std::int64_t ms = before; ms <= after; ++ms)
        possible.insert(ExpectedPrefix(ms));
    EXPECT_EQ(possible.count(prefix), 1u)
        << "prefix '" << prefix << "', expected between '" << *possible.begin() << "' and '"
        << *possible.rbegin() << "'";
    EXPECT_EQ(lines[0].substr(kPrefixLength), "Reply timeout");
}

TEST_F(LogFileTest, NewLogIsClosedAndWritesNothing)
{
    // Level 5 lets all lines through, so only the missing file can be what keeps them from being
    // written.
    CTestLogFile log(5, false);
    EXPECT_FALSE(log.IsOpen());
    log.Log(1, "nowhere to go");
    log.WriteLine(1, "nowhere either");
    EXPECT_TRUE(AllFiles().empty());
}

TEST_F(LogFileTest, ConstructorKeepsLevelAndTimestamps)
{
    const CLogFile diagnostics(3, true);
    const CLogFile monitor(1, false);
    EXPECT_EQ(diagnostics.GetLevel(), 3);
    EXPECT_TRUE(diagnostics.GetTimestamps());
    EXPECT_EQ(monitor.GetLevel(), 1);
    EXPECT_FALSE(monitor.GetTimestamps());
}

TEST_F(LogFileTest, EmptyPathIsRefusedAndLeavesAnOpenFileAlone)
{
    CLogFile log(3, false);
    EXPECT_FALSE(log.Open(""));
    EXPECT_FALSE(log.IsOpen());

    const std::string path = PathOf("Dynaskop.log");
    ASSERT_TRUE(log.Open(path));
    // The empty path must be turned down before the current file is closed; otherwise a mistaken
    // Open would end a running log.
    EXPECT_FALSE(log.Open(""));
    EXPECT_TRUE(log.IsOpen());
    log.Log(1, "still here");
    // Read while the log is still open, so a line must have reached the file by the time Log
    // returns and may not wait in a buffer for Close.
    EXPECT_EQ(ReadFile(path), "still here\r\n");
}

TEST_F(LogFileTest, OpenFileIsAppendOnlyAndNotInherited)
{
    const std::string path = PathOf("Dynaskop.log");
    CLogFile log(3, false);
    ASSERT_TRUE(log.Open(path));
    const std::vector<int> fds = DescriptorsOf(path);
    ASSERT_EQ(fds.size(), 1u);
    // Close-on-exec is a descriptor flag and append mode a file status flag, hence the two
    // different fcntl requests. The first keeps a started program from holding the file open, the
    // second puts each write at the file's current end.
    EXPECT_NE(fcntl(fds[0], F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_NE(fcntl(fds[0], F_GETFL) & O_APPEND, 0);
}

TEST_F(LogFileTest, CloseAndDestructionReleaseTheFile)
{
    const std::string path = PathOf("Dynaskop.log");
    {
        CLogFile log(3, false);
        ASSERT_TRUE(log.Open(path));
        EXPECT_EQ(DescriptorsOf(path).size(), 1u);
        log.Close();
        EXPECT_TRUE(DescriptorsOf(path).empty());
        // Closing twice is allowed and leaves the log closed.
        log.Close();
        EXPECT_FALSE(log.IsOpen());

        // Opened again and left open on purpose, so that the destructor has to release the file at
        // the end of the block.
        ASSERT_TRUE(log.Open(path));
        log.Log(1, "last line");
    }
    EXPECT_TRUE(DescriptorsOf(path).empty());
    EXPECT_EQ(ReadFile(path), "last line\r\n");
}

// A path that Open must refuse. The path is built by a function because the test directory exists
// only once the test runs.
struct UnopenablePath {
    const char* name;
    bool readOnly; // the test directory itself is made read-only
    // Prepares the directory and returns the path to open in it.
    std::function<std::string(const std::filesystem::path& dir)> make;
};

void PrintTo(const UnopenablePath& p, std::ostream* out)
{
    *out << p.name;
}

class LogFileUnopenable : public LogFileTest,
                          public ::testing::WithParamInterface<UnopenablePath> {};

TEST_P(LogFileUnopenable, StaysClosedAndDropsEveryLineSilently)
{
    const std::string path = GetParam().make(m_dir);
    // Taken after make, which may itself create a file or directory, so the comparison at the end
    // shows only what the log did.
    const auto before = AllFiles();
    {
        // Filled only for rows that need it. It is declared outside the if so that the guard lasts
        // as long as the log, and before the log so that it is destroyed after it.
        std::optional<ScopedReadOnlyDirectory> readOnly;
        if (GetParam().readOnly) {
            readOnly.emplace(m_dir);
            if (!readOnly->Enforced())
                GTEST_SKIP() << "this process can create files in a read-only directory";
        }
        // At level 5 none of the five lines is dropped for its level, which leaves the failed Open
        // as the only reason.
        CLogFile log(5, true);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        // Output is captured from before this call, so a message printed by Open would be noticed
        // as well as one printed by Log.
        EXPECT_FALSE(log.Open(path));
        EXPECT_FALSE(log.IsOpen());
        for (int level = 1; level <= 5; ++level)
            log.Log(level, "dropped %d", level);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    // Also catches a log that creates the missing directory or leaves an empty file behind.
    EXPECT_EQ(AllFiles(), before);
}

const UnopenablePath kUnopenablePaths[] = {
    {"MissingDirectory", false,
     [](const auto& dir) { return (dir / "Logs" / "Dynaskop.log").string(); }},
    {"ReadOnlyDirectory", true, [](const auto& dir) { return (dir / "Dynaskop.log").string(); }},
    {"PathIsADirectory", false,
     [](const auto& dir) {
         // A directory already stands where the log file should be. It must stay in place and not
         // be moved aside like an old log.
         std::filesystem::create_directory(dir / "Dynaskop.log");
         return (dir / "Dynaskop.log").string();
     }},
    {"ParentIsAFile", false,
     [](const auto& dir) {
         // Here "Logs" is a regular file, so no path below it can be opened.
         WriteFile((dir / "Logs").string(), "not a directory");
         return (dir / "Logs" / "Dynaskop.log").string();
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, LogFileUnopenable, ::testing::ValuesIn(kUnopenablePaths),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A log whose write fails: a file that reaches the size the process may
// write (a full disk to the log, without needing one). The full device is
// refused at the open as not a regular file.
struct FailingLog {
    const char* name;
    // The largest size in bytes to which the process may extend a file.
    rlim_t sizeLimit;
    // The system's text for the error a write gets at that limit, EFBIG.
    const char* reason;
    std::string content; // what the file holds afterwards
};

void PrintTo(const FailingLog& c, std::ostream* out)
{
    *out << c.name;
}

class LogFileFailingWrite : public LogFileTest, public ::testing::WithParamInterface<FailingLog> {};

TEST_P(LogFileFailingWrite, EndsTheFileAtTheLineThatFailedAndTellsItOnce)
{
    const FailingLog& c = GetParam();
    const std::string path = PathOf("Dynaskop.log");
    // Gives Open something to move aside, which works under the limit too, since a rename writes
    // nothing into the file.
    WriteFile(path, "previous run\r\n");
    std::vector<std::string> told;
    CTestLogFile log(3, false);
    log.SetFailureListener([&](const std::string& failure) { told.push_back(failure); });
    {
        const FileSizeLimit limit(c.sizeLimit);
        // Open succeeds even when the header cannot be written, as in the row with limit 0. The
        // loss shows in Failure and the listener, not in the result.
        ASSERT_TRUE(log.Open(path, "header"));
        log.Log(1, "line one");
        // EDOM belongs to mathematical functions and does not come from writing a file. If it is
        // still there afterwards, the log has put back the caller's errno, although the write
        // itself failed.
        errno = EDOM;
        log.Log(1, "line two");
        EXPECT_EQ(errno, EDOM);
        log.Log(1, "line three");
    }
    // Nothing more goes in once a line is lost, not even with room again.
    log.Log(1, "line four");
    // The failing write must have released the lock on its way out; a lock left held would block
    // the next thread that logs.
    EXPECT_TRUE(log.LockIsFree());
    EXPECT_TRUE(log.IsOpen());
    const std::string failure = path + ": " + c.reason;
    EXPECT_EQ(log.Failure(), failure);
    log.Close();
    // The reason outlives Close, so a caller can still ask for it afterwards. It is cleared by the
    // next successful Open, as checked below.
    EXPECT_EQ(log.Failure(), failure);
    // Several lines were lost, but the listener hears of the first loss only.
    EXPECT_EQ(told, std::vector<std::string>{failure});
    EXPECT_EQ(ReadFile(path), c.content);
    // The previous run's log stays where it was moved to.
    const std::map<std::string, std::string> others = OtherFiles();
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others.begin()->second, "previous run\r\n");

    // The next file starts afresh.
    const std::string next = PathOf("Next.log");
    ASSERT_TRUE(log.Open(next));
    EXPECT_EQ(log.Failure(), "");
    log.Log(1, "after the failure");
    log.Close();
    EXPECT_EQ(ReadFile(next), "after the failure\r\n");
    // Neither the new file nor its successful line may call the listener again.
    EXPECT_EQ(told.size(), 1u);
}

const FailingLog kFailingLogs[] = {
    // The header and the first line fit; the second is cut where the
    // limit falls.
    {"FileSizeLimit", 24, "File too large", "header\r\nline one\r\nline t"},
    // Nothing fits: the header is already lost.
    {"NoRoomAtAll", 0, "File too large", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, LogFileFailingWrite, ::testing::ValuesIn(kFailingLogs),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LogFileTest, SuccessfulWriteKeepsTheCallersErrno)
{
    const std::string path = PathOf("Dynaskop.log");
    CLogFile log(3, true);
    ASSERT_TRUE(log.Open(path));
    // Set after Open, so only Log can change it. Library calls may alter errno even when they
    // succeed, and a caller may log before looking at the error of its own failed call.
    errno = ERANGE;
    log.Log(1, "written");
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(SplitCrLf(ReadFile(path)).size(), 1u);
}

} // namespace
