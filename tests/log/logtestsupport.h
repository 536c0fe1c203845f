#pragma once

#include "log/logfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex.h>
#include <string>
#include <vector>

// Gives tests the direct entry that Log uses, to check what WriteLine itself
// guarantees, and a look at the lock to prove a failed write gave it back.
class CTestLogFile : public CLogFile {
public:
    using CLogFile::CLogFile;
    using CLogFile::WriteLine;

    bool LockIsFree()
    {
        if (!m_lock.try_lock())
            return false;
        m_lock.unlock();
        return true;
    }
};

// A POSIX extended regular expression that must match a whole text. (The
// C++ one trips a false maybe-uninitialized warning of g++ 12 under the
// sanitizers.)
class WholeMatch {
public:
    explicit WholeMatch(const std::string& pattern);
    ~WholeMatch();
    WholeMatch(const WholeMatch&) = delete;
    WholeMatch& operator=(const WholeMatch&) = delete;

    // On a match, groups receives the text of each parenthesised group.
    bool Matches(const std::string& text, std::vector<std::string>* groups = nullptr) const;

private:
    regex_t m_compiled;
};

// The shape of the timestamp prefix, "01/23/03 03:40:20.125  ".
inline const std::string kPrefixPattern =
    "[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}  ";

// Every test gets a fresh directory on the real disk, removed afterwards.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    // Name -> content of every entry in the directory.
    std::map<std::string, std::string> AllFiles() const;
    // The same without the log itself.
    std::map<std::string, std::string>
    OtherFiles(const std::string& logName = "Dynaskop.log") const;

    std::filesystem::path m_dir;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// Splits a file into its lines; fails the test if any text follows the last
// CR LF.
std::vector<std::string> SplitCrLf(const std::string& content);

// The descriptors of this process that refer to path, or to any file
// directly inside dir.
std::vector<int> DescriptorsOf(const std::string& path);
std::vector<int> DescriptorsIn(const std::filesystem::path& dir);

// Milliseconds since the epoch, from the clock the log reads.
std::int64_t NowMs();

// The tests' own reading of the formats, built with strftime on the UTC time
// shifted by kZoneOffsetSeconds, so they hold only if the log uses local time
// and ScopedTimeZone is in effect.
constexpr std::time_t kZoneOffsetSeconds = 5 * 3600 + 30 * 60;
std::string ExpectedPrefix(std::int64_t ms);
std::string ExpectedBackupName(const std::string& path, std::time_t second);

// Sets the local time zone to UTC+05:30, which has no daylight saving, for
// the life of the object. Only for single-threaded test bodies.
class ScopedTimeZone {
public:
    ScopedTimeZone();
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone;
    std::string m_oldZone;
};

// Changes the working directory for the life of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& dir);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path m_old;
};

// Makes a directory read-only (mode 0555) for the life of the object. Root
// ignores permission bits, so the calling thread also gives up its
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH for that time. Enforced() tells
// whether a file can really not be created there now; a test skips if not.
class ScopedReadOnlyDirectory {
public:
    explicit ScopedReadOnlyDirectory(const std::filesystem::path& dir);
    ~ScopedReadOnlyDirectory();
    ScopedReadOnlyDirectory(const ScopedReadOnlyDirectory&) = delete;
    ScopedReadOnlyDirectory& operator=(const ScopedReadOnlyDirectory&) = delete;

    bool Enforced() const { return m_enforced; }

private:
    std::filesystem::path m_dir;
    bool m_capsDropped = false;
    bool m_enforced = false;
    std::uint32_t m_savedEffective = 0;
};
