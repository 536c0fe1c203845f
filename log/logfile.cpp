#include "log/logfile.h"

#include "platform/filesystem.h"
#include "platform/localtime.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace {

// Room for the prefix even with an out-of-range year, every message character
// doubled by LF -> CR LF, and the line end.
constexpr std::size_t kMaxPrefix = 48;
constexpr std::size_t kMaxLineText = kMaxPrefix + 2 * CLog::kMaxMessage + 2;

std::size_t FormatPrefix(char* out, std::size_t size)
{
    const platform::LocalTime t = platform::LocalNow();
    const int length =
        std::snprintf(out, size, "%02d/%02d/%02d %02d:%02d:%02d.%03d  ", t.month, t.day,
                      t.year - 2000, t.hour, t.minute, t.second, t.millisecond);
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
    return Open(path, nullptr);
}

bool CLogFile::Open(const std::string& path, const char* header)
{
    if (path.empty())
        return false;
    std::lock_guard guard(m_lock);
    CloseLocked();
    m_failure.clear();
    // Only a regular file is moved aside; the open refuses a FIFO or a
    // device, which could hold the caller in the open or take every line.
    if (platform::IsNonEmptyRegularFile(path))
        Rotate(path);
    m_fd = platform::OpenForAppending(path);
    if (m_fd < 0)
        return false;
    m_path = path;
    // Written before the lock is let go, so no line of another thread can
    // come first.
    if (header != nullptr)
        WriteText(header, false);
    return true;
}

void CLogFile::Close()
{
    std::lock_guard guard(m_lock);
    CloseLocked();
}

void CLogFile::CloseLocked()
{
    if (m_fd < 0)
        return;
    const bool kept = platform::CloseFile(m_fd);
    const int error = errno;
    m_fd = -1;
    if (!kept)
        Fail(error);
}

std::string CLogFile::Failure()
{
    std::lock_guard guard(m_lock);
    return m_failure;
}

void CLogFile::SetFailureListener(std::function<void(const std::string& failure)> listener)
{
    std::lock_guard guard(m_lock);
    m_failureListener = std::move(listener);
}

void CLogFile::Fail(int error)
{
    if (!m_failure.empty())
        return;
    m_failure = m_path + ": " + platform::ErrorText(error);
    if (m_failureListener)
        m_failureListener(m_failure);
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
    const platform::LocalTime t = platform::LocalNow();
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%d%02d%02d%02d%02d%02d.log", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return platform::RenameNoReplace(path, path + stamp);
}

void CLogFile::WriteLine(int level, const char* message)
{
    const ErrnoKeeper keeper;
    std::lock_guard guard(m_lock);
    if (level > GetLevel() || m_fd < 0 || !m_failure.empty())
        return;
    WriteText(message != nullptr ? message : "", GetTimestamps());
}

void CLogFile::WriteText(const char* message, bool timestamp)
{
    char line[kMaxLineText];
    std::size_t length = timestamp ? FormatPrefix(line, kMaxPrefix) : 0;
    length = AppendMessage(line, length, message);
    line[length++] = '\r';
    line[length++] = '\n';
    // The system may take only part of a line (a signal, a nearly full
    // disk); the rest follows. A line whose write fails is the file's last.
    if (!platform::WriteAll(m_fd, {line, length}))
        Fail(errno);
}
