#include "logfile.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for the prefix even with an out-of-range year, every message character
// doubled by LF -> CR LF, and the line end.
constexpr std::size_t kMaxPrefix = 48;
constexpr std::size_t kMaxLineText = kMaxPrefix + 2 * CLog::kMaxMessage + 2;

struct LocalTime {
    std::tm fields;
    int millisecond;
};

LocalTime LocalNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalTime local{};
    localtime_r(&now.tv_sec, &local.fields);
    local.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return local;
}

std::size_t FormatPrefix(char* out, std::size_t size)
{
    const LocalTime now = LocalNow();
    const std::tm& t = now.fields;
    const int length =
        std::snprintf(out, size, "%02d/%02d/%02d %02d:%02d:%02d.%03d  ", t.tm_mon + 1, t.tm_mday,
                      t.tm_year + 1900 - 2000, t.tm_hour, t.tm_min, t.tm_sec, now.millisecond);
    return length < 0 ? 0 : std::min(static_cast<std::size_t>(length), size - 1);
}

// The file format is that of a text-mode stream, which writes every line feed
// as CR LF; messages taken from files or composed of several lines keep their
// line breaks readable that way.
std::size_t AppendMessage(char* out, std::size_t length, const char* message)
{
    for (int i = 0; i < CLog::kMaxMessage && message[i] != '\0'; ++i) {
        if (message[i] == '\n')
            out[length++] = '\r';
        out[length++] = message[i];
    }
    return length;
}

// The kernel may take only part of a line (a signal, a nearly full disk); the
// rest follows until it is all written. A line whose write fails is dropped.
void WriteAll(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// A filesystem without RENAME_NOREPLACE answers EINVAL (a kernel without
// renameat2, ENOSYS). link() also refuses an existing target, atomically, so
// the fallback still never overwrites an older backup.
bool RenameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from, to) != 0)
        return false;
    if (::unlink(from) != 0) {
        // With both names left, the new lines would grow the backup as well.
        ::unlink(to);
        return false;
    }
    return true;
}

void CloseFile(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

class ErrnoKeeper {
public:
    ErrnoKeeper() : m_saved(errno) {}
    ~ErrnoKeeper() { errno = m_saved; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int m_saved;
};

} // namespace

CLogFile::CLogFile(int level, bool timestamps) : CLog(level), m_timestamps(timestamps) {}

CLogFile::~CLogFile()
{
    Close();
}

bool CLogFile::Open(const std::string& path)
{
    if (path.empty())
        return false;
    std::lock_guard guard(m_lock);
    CloseFile(m_fd);
    struct stat status;
    // Only a regular file is moved aside: a device such as /dev/null given as
    // the path is used as it is.
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size != 0)
        Rotate(path);
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

void CLogFile::Close()
{
    std::lock_guard guard(m_lock);
    CloseFile(m_fd);
}

bool CLogFile::IsOpen()
{
    std::lock_guard guard(m_lock);
    return m_fd >= 0;
}

// The backup sits beside the file, on the same filesystem, so moving it never
// needs a copy.
bool CLogFile::Rotate(const std::string& path)
{
    const std::tm t = LocalNow().fields;
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%d%02d%02d%02d%02d%02d.log", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return RenameNoReplace(path.c_str(), (path + stamp).c_str());
}

void CLogFile::WriteLine(int level, const char* message)
{
    const ErrnoKeeper keeper;
    std::lock_guard guard(m_lock);
    if (level > GetLevel() || m_fd < 0)
        return;
    char line[kMaxLineText];
    std::size_t length = GetTimestamps() ? FormatPrefix(line, kMaxPrefix) : 0;
    length = AppendMessage(line, length, message != nullptr ? message : "");
    line[length++] = '\r';
    line[length++] = '\n';
    WriteAll(m_fd, line, length);
}
