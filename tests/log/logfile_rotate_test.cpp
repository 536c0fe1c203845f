/*
 * Checks what opening a log does with a file already at its path: it moves to a name built from
 * the local time, or stays and is appended to when the move cannot be made. Each test runs once
 * with RENAME_NOREPLACE accepted and once with it refused. The fixture sets a global flag that the
 * replacement renameat2 reads, and a global counter shows whether the log met a refusal. Because
 * the clock runs on during a test, a backup's name is looked up among the names for all seconds
 * between two clock readings.
 */
#include "tests/log/logtestsupport.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <set>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Global because renameat2 has a fixed C signature and can be handed no extra argument; atomic so
// that it may be called from any thread.
std::atomic<bool> g_refuseNoReplace{false};
std::atomic<int> g_refusals{0};

} // namespace

// Stands in for the C library's renameat2 in this test program, so that a
// test can play a filesystem that refuses RENAME_NOREPLACE the way such
// filesystems do, with EINVAL. Otherwise it is the plain system call.
extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath,
                         unsigned int flags) noexcept
{
    // Only a call that asks for no replacement is refused. A rename without that flag reaches the
    // kernel even while refusals are being played.
    if ((flags & RENAME_NOREPLACE) != 0 && g_refuseNoReplace.load()) {
        g_refusals.fetch_add(1);
        errno = EINVAL;
        return -1;
    }
    // syscall already reports failure with -1 and errno, as the C library's function does, so the
    // result needs only the narrowing from long.
    return static_cast<int>(syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

namespace {

namespace fs = std::filesystem;

enum class Filesystem { TakesNoReplace, RefusesNoReplace };

const char* NameOf(Filesystem filesystem)
{
    return filesystem == Filesystem::TakesNoReplace ? "TakesNoReplace" : "RefusesNoReplace";
}

void PrintTo(Filesystem filesystem, std::ostream* out)
{
    *out << NameOf(filesystem);
}

class LogFileRotation : public LogFileTest, public ::testing::WithParamInterface<Filesystem> {
protected:
    // The counter lives as long as the program. Without the reset, refusals from an earlier test
    // would satisfy the check in ExpectRefusalsAsPlayed.
    void SetUp() override
    {
        LogFileTest::SetUp();
        g_refusals = 0;
        g_refuseNoReplace = GetParam() == Filesystem::RefusesNoReplace;
    }

    // The refusal ends before the base class tears down, so neither that work nor a later test
    // outside this fixture meets it.
    void TearDown() override
    {
        g_refuseNoReplace = false;
        LogFileTest::TearDown();
    }

    // Proves that a refusing filesystem really made the log take the other way.
    void ExpectRefusalsAsPlayed() const
    {
        // Means something only after the Open or Rotate under test, since the count stays at zero
        // from SetUp until a rename is refused.
        if (GetParam() == Filesystem::RefusesNoReplace)
            EXPECT_GT(g_refusals.load(), 0);
        else
            EXPECT_EQ(g_refusals.load(), 0);
    }
};

const std::string kOldRun = "02/03/25 10:00:00.000  Writing WRITEEEPROM...\r\n"
                            "02/03/25 10:00:00.020  Verifying write\r\n";

// Both ends are included: 100 to 102 gives the names of three seconds. When the two readings fall
// in the same second, one name is left.
std::set<std::string> NamesBetween(const std::string& path, std::time_t first, std::time_t last)
{
    std::set<std::string> names;
    for (std::time_t second = first; second <= last; ++second)
        names.insert(ExpectedBackupName(path, second));
    return names;
}

TEST_P(LogFileRotation, OldLogMovesToItsLocalTimeName)
{
    const ScopedTimeZone zone;
    // The log is opened by a relative path here. Expected names and directory entries both start
    // with "Logs/", so they compare as plain strings.
    const ScopedWorkingDirectory workingDirectory(m_dir);
    fs::create_directory("Logs");
    WriteFile("Logs/Dynaskop.log", kOldRun);

    CLogFile log(3, false);
    const std::time_t first = NowMs() / 1000;
    ASSERT_TRUE(log.Open("Logs/Dynaskop.log"));
    const std::time_t last = NowMs() / 1000;
    log.Log(1, "new run");
    log.Close();
    ExpectRefusalsAsPlayed();

    const std::set<std::string> possible = NamesBetween("Logs/Dynaskop.log", first, last);
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator("Logs"))
        if (entry.path().filename() != "Dynaskop.log")
            others.push_back(entry.path().string());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(possible.count(others[0]), 1u)
        << others[0] << " is none of " << *possible.begin() << " .. " << *possible.rbegin();
    EXPECT_EQ(ReadFile(others[0]), kOldRun);
    EXPECT_EQ(ReadFile("Logs/Dynaskop.log"), "new run\r\n");
}

TEST_P(LogFileRotation, ExistingBackupIsKeptAndNewLinesFollowTheOldOnes)
{
    const ScopedTimeZone zone;
    const std::string path = PathOf("Dynaskop.log");
    WriteFile(path, kOldRun);
    const std::time_t now = NowMs() / 1000;
    std::map<std::string, std::string> taken;
    // Occupies 32 names, from one second back to 30 ahead, so the name the log picks should be
    // taken already. Each file holds its own second, so a mix-up between two of them would show
    // too.
    for (std::time_t second = now - 1; second <= now + 30; ++second) {
        const std::string name = ExpectedBackupName(path, second);
        const std::string content = "backup of " + std::to_string(second) + "\r\n";
        WriteFile(name, content);
        taken[fs::path(name).filename().string()] = content;
    }

    CLogFile log(3, false);
    const std::time_t first = NowMs() / 1000;
    ASSERT_TRUE(log.Open(path));
    const std::time_t last = NowMs() / 1000;
    log.Log(1, "appended");
    log.Close();
    ExpectRefusalsAsPlayed();

    std::map<std::string, std::string> added = OtherFiles();
    // If a backup has vanished, added[name] creates an empty entry, which fails the comparison
    // because no prepared content is empty. Erasing the checked names leaves only what the log
    // itself added.
    for (const auto& [name, content] : taken) {
        EXPECT_EQ(added[name], content) << name << " was replaced";
        added.erase(name);
    }
    // Only a second the prepared names do not cover could have let the file
    // move; the clock is not asked to keep to any pace.
    std::set<std::string> unprepared;
    for (const std::string& name : NamesBetween(path, first, last))
        if (taken.count(fs::path(name).filename().string()) == 0)
            unprepared.insert(fs::path(name).filename().string());
    // Nothing added means the name was taken and the old file was continued. Otherwise exactly one
    // file moved, and its name must belong to a second without a prepared backup.
    if (added.empty()) {
        EXPECT_EQ(ReadFile(path), kOldRun + "appended\r\n");
    } else {
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(unprepared.count(added.begin()->first), 1u) << added.begin()->first;
        EXPECT_EQ(added.begin()->second, kOldRun);
        EXPECT_EQ(ReadFile(path), "appended\r\n");
    }
}

TEST_P(LogFileRotation, ReadOnlyDirectoryKeepsTheOldFileAndAppends)
{
    const std::string path = PathOf("Dynaskop.log");
    WriteFile(path, kOldRun);
    {
        // Declared before the log, so the log is destroyed first and the guard after it, both
        // before the files are read.
        const ScopedReadOnlyDirectory readOnly(m_dir);
        if (!readOnly.Enforced())
            GTEST_SKIP() << "this process can create files in a read-only directory";
        CLogFile log(3, false);
        ASSERT_TRUE(log.Open(path));
        log.Log(1, "appended");
    }
    EXPECT_EQ(ReadFile(path), kOldRun + "appended\r\n");
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_P(LogFileRotation, RotateReportsWhetherTheFileMoved)
{
    const ScopedTimeZone zone;
    const std::string path = PathOf("Monitor.log");
    // With no file to move, Rotate answers false and leaves the directory empty.
    EXPECT_FALSE(CLogFile::Rotate(path));
    EXPECT_TRUE(AllFiles().empty());

    WriteFile(path, "Time,Throttle\r\n");
    const std::time_t first = NowMs() / 1000;
    EXPECT_TRUE(CLogFile::Rotate(path));
    const std::time_t last = NowMs() / 1000;
    ExpectRefusalsAsPlayed();
    EXPECT_FALSE(fs::exists(path));
    const std::map<std::string, std::string> files = AllFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::set<std::string> possible = NamesBetween(path, first, last);
    // The listing gives bare file names while NamesBetween works on the full path, so the
    // directory is put in front before the lookup.
    EXPECT_EQ(possible.count((m_dir / files.begin()->first).string()), 1u) << files.begin()->first;
    EXPECT_EQ(files.begin()->second, "Time,Throttle\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, LogFileRotation,
                         ::testing::Values(Filesystem::TakesNoReplace,
                                           Filesystem::RefusesNoReplace),
                         [](const auto& tested) { return std::string(NameOf(tested.param)); });

} // namespace
