#include "replacingfile.h"

#include "platform/filesystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SetReason(std::string* reason, const std::string& what, int error)
{
    if (reason != nullptr)
        *reason = what + ": " + platform::ErrorText(error);
}

// The new content goes to the disk before the rename makes it the file's,
// so a crash leaves the old content or the new, not an empty file.
bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return platform::SyncToDisk(fd);
}

} // namespace

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Open(const std::string& path, std::string* reason)
{
    Discard();
    m_path = path;
    // O_NONBLOCK keeps a FIFO without a reader from hanging the caller.
    const int target =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (target < 0) {
        SetReason(reason, path, errno);
        return false;
    }
    struct stat status {};
    const int statError = ::fstat(target, &status) == 0 ? 0 : errno;
    if (statError != 0 || !S_ISREG(status.st_mode)) {
        ::close(target);
        SetReason(reason, path, statError != 0 ? statError : EINVAL);
        return false;
    }

    // Renaming over a symbolic link would replace the link, not the file
    // the user chose through it.
    m_target = platform::ResolvedPath(path);

    // The rename must stay within one filesystem to be atomic, so the
    // temporary file goes into the target's own directory.
    const platform::TemporaryFile temporary = platform::CreateTemporaryBeside(m_target);
    if (temporary.fd < 0) {
        m_fd = target; // written in place at the commit
        return true;
    }
    ::close(target);
    m_fd = temporary.fd;
    m_temporary = temporary.path;
    // The replacement keeps the permissions the file had (or was created
    // with), not the private ones of a temporary file.
    ::fchmod(m_fd, status.st_mode & 07777);
    return true;
}

bool ReplacingFile::Commit(std::string_view content, std::string* reason)
{
    if (m_fd < 0) {
        SetReason(reason, m_path, EBADF);
        return false;
    }
    if (m_temporary.empty())
        return CommitInPlace(content, reason);
    bool ok = WriteAll(m_fd, content);
    int error = errno;
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    m_fd = -1;
    if (ok && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        SetReason(reason, m_path, error);
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

bool ReplacingFile::CommitInPlace(std::string_view content, std::string* reason)
{
    const int fd = m_fd;
    m_fd = -1;
    if (::ftruncate(fd, 0) != 0) {
        SetReason(reason, m_path, errno);
        ::close(fd);
        return false;
    }
    bool ok = WriteAll(fd, content);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok && reason != nullptr) {
        SetReason(reason, m_path, error);
        *reason += " (the file may now be incomplete)";
    }
    return ok;
}

void ReplacingFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}
