/*
 * Supplies the log tests with a scratch directory per test, file and descriptor readers, and
 * expected time texts computed apart from the log's own code. The scoped classes change process or
 * thread state in the constructor and undo it in the destructor, so nested ones have to end in
 * reverse order. Failures in the helpers show up as googletest failures, while cleanup errors are
 * ignored.
 */
#include "tests/log/logtestsupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

WholeMatch::WholeMatch(const std::string& pattern)
{
    // The added group makes both anchors hold for every alternative: "a|b" becomes "^(a|b)$",
    // where "^a|b$" would also match "ax".
    const int error = regcomp(&m_compiled, ("^(" + pattern + ")$").c_str(), REG_EXTENDED);
    if (error != 0) {
        char text[256];
        regerror(error, &m_compiled, text, sizeof text);
        ADD_FAILURE() << "bad pattern " << pattern << ": " << text;
        // Gives Matches and the destructor a valid compiled expression after a failure; it matches
        // empty text only.
        regcomp(&m_compiled, "^$", REG_EXTENDED);
    }
}

WholeMatch::~WholeMatch()
{
    regfree(&m_compiled);
}

bool WholeMatch::Matches(const std::string& text, std::vector<std::string>* groups) const
{
    // Ten slots hold the whole match, the added group and up to eight groups of the caller's
    // pattern.
    regmatch_t match[10];
    if (regexec(&m_compiled, text.c_str(), std::size(match), match, 0) != 0)
        return false;
    if (groups != nullptr) {
        groups->clear();
        // Group 1 is the whole pattern, added above; a group that took no
        // part in the match gives an empty text.
        const std::size_t last = std::min(std::size(match) - 1, m_compiled.re_nsub);
        for (std::size_t i = 2; i <= last; ++i)
            groups->push_back(
                match[i].rm_so < 0
                    ? std::string()
                    : text.substr(static_cast<std::size_t>(match[i].rm_so),
                                  static_cast<std::size_t>(match[i].rm_eo - match[i].rm_so)));
    }
    return true;
}

void LogFileTest::SetUp()
{
    std::string pattern = ::testing::TempDir() + "dynaskop-log-XXXXXX";
    // mkdtemp writes the final name over the X's in pattern itself. m_dir is set only after
    // success, so an empty m_dir means there is nothing to clean up.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "mkdtemp: " << std::strerror(errno);
    m_dir = pattern;
}

void LogFileTest::TearDown()
{
    // googletest runs TearDown even after a fatal failure in SetUp.
    if (m_dir.empty())
        return;
    std::error_code ignored;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    // A test may leave directories without owner rights, and removal needs them. Each directory is
    // opened up in the loop body, before the iterator steps down into it.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir, ignored))
        if (entry.is_directory(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_dir, ignored);
}

std::map<std::string, std::string> LogFileTest::AllFiles() const
{
    std::map<std::string, std::string> files;
    // Looks at one level only; a subdirectory still gets an entry, so a comparison of the whole
    // map notices it.
    for (const auto& entry : fs::directory_iterator(m_dir))
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? ReadFile(entry.path().string()) : "<not a file>";
    return files;
}

std::map<std::string, std::string> LogFileTest::OtherFiles(const std::string& logName) const
{
    std::map<std::string, std::string> files = AllFiles();
    files.erase(logName);
    return files;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing flushes the buffer, so a write error that appears only then is still seen by the
    // check below.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

std::vector<std::string> SplitCrLf(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\nb\r\n" gives "a" and "b" and leaves start at 6, the end of the text. A lone LF stays
    // inside its line.
    for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(content.substr(start, end - start));
    EXPECT_EQ(content.substr(start), "") << "text after the last line end";
    return lines;
}

namespace {

template <typename Match> std::vector<int> DescriptorsWhere(Match matches)
{
    std::vector<int> fds;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        // A descriptor can be closed between the listing and this call; such an entry is skipped.
        const fs::path link = fs::read_symlink(entry.path(), error);
        if (!error && matches(link))
            fds.push_back(std::stoi(entry.path().filename().string()));
    }
    return fds;
}

} // namespace

std::vector<int> DescriptorsOf(const std::string& path)
{
    // The links in /proc hold resolved absolute paths, so the argument is resolved too. The link
    // of a file deleted while open ends in " (deleted)": it no longer equals the path here, but
    // DescriptorsIn still counts it by its parent.
    const fs::path target = fs::weakly_canonical(path);
    return DescriptorsWhere([&](const fs::path& link) { return link == target; });
}

std::vector<int> DescriptorsIn(const fs::path& dir)
{
    const fs::path target = fs::weakly_canonical(dir);
    return DescriptorsWhere([&](const fs::path& link) { return link.parent_path() == target; });
}

std::int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds are cut, not rounded: 1999999 ns gives 1 ms.
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

namespace {

std::string FormatShiftedUtc(std::time_t second, const char* format)
{
    // Shifting first and then using gmtime_r keeps the result independent of TZ: second 0 becomes
    // 05:30:00 on 1 January 1970.
    const std::time_t shifted = second + kZoneOffsetSeconds;
    std::tm fields{};
    gmtime_r(&shifted, &fields);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &fields);
    return std::string(text, length);
}

} // namespace

std::string ExpectedPrefix(std::int64_t ms)
{
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d  ", static_cast<int>(ms % 1000));
    // For 1250 ms the result is "01/01/70 05:30:01.250  ".
    return FormatShiftedUtc(static_cast<std::time_t>(ms / 1000), "%m/%d/%y %H:%M:%S") + millis;
}

std::string ExpectedBackupName(const std::string& path, std::time_t second)
{
    return path + FormatShiftedUtc(second, "%Y%m%d%H%M%S") + ".log";
}

ScopedTimeZone::ScopedTimeZone()
{
    const char* old = std::getenv("TZ");
    m_hadZone = old != nullptr;
    // The value is copied before setenv, which may invalidate the pointer from getenv.
    if (m_hadZone)
        m_oldZone = old;
    // POSIX states the offset to add to local time to get UTC, so -05:30 is a zone east of
    // Greenwich, equal to kZoneOffsetSeconds.
    setenv("TZ", "<+0530>-05:30", 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // An unset TZ is not the same as an empty one, hence the separate flag.
    if (m_hadZone)
        setenv("TZ", m_oldZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const fs::path& dir) : m_old(fs::current_path())
{
    fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    // The overload with an error code keeps the destructor from throwing.
    std::error_code ignored;
    fs::current_path(m_old, ignored);
}

namespace {

constexpr std::uint32_t kDacCaps = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool GetEffectiveCaps(std::uint32_t& effective)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    effective = data[0].effective;
    return true;
}

// capset through the raw system call changes the calling thread only, which
// keeps the rest of the test process untouched.
bool SetEffectiveCaps(std::uint32_t effective)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // Reading first lets the permitted and inheritable sets go back unchanged. The permitted set
    // is what allows the effective bits to be raised again later.
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective = effective;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

ScopedReadOnlyDirectory::ScopedReadOnlyDirectory(const fs::path& dir) : m_dir(dir)
{
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    // m_capsDropped becomes true only if the drop worked, so the destructor restores nothing that
    // was not taken.
    if (GetEffectiveCaps(m_savedEffective) && (m_savedEffective & kDacCaps) != 0)
        m_capsDropped = SetEffectiveCaps(m_savedEffective & ~kDacCaps);
    const std::string probe = (m_dir / "probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    // Only a permission refusal counts; any other error leaves m_enforced false.
    m_enforced = fd < 0 && errno == EACCES;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
}

ScopedReadOnlyDirectory::~ScopedReadOnlyDirectory()
{
    // Capabilities belong to a thread, so the object must be destroyed on the thread that created
    // it. The earlier mode is not kept: the owner's rights are added to 0555, giving 0755.
    if (m_capsDropped)
        SetEffectiveCaps(m_savedEffective);
    std::error_code ignored;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
}
