#include "model/replacingfile.h"

#include "platform/filesystem.h"

#include <cerrno>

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
    return platform::WriteAll(fd, content) && platform::SyncToDisk(fd);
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
    const int target = platform::OpenForWriting(path);
    if (target < 0) {
        SetReason(reason, path, errno);
        return false;
    }
    int notRegular = 0;
    if (!platform::IsRegularFile(target, &notRegular)) {
        platform::CloseFile(target);
        SetReason(reason, path, notRegular);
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
    // The replacement keeps the permissions the file had (or was created
    // with), not the private ones of a temporary file.
    platform::CopyPermissions(target, temporary.fd);
    platform::CloseFile(target);
    m_fd = temporary.fd;
    m_temporary = temporary.path;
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
    if (!platform::CloseFile(m_fd) && ok) {
        ok = false;
        error = errno;
    }
    m_fd = -1;
    if (ok && !platform::MoveReplacing(m_temporary, m_target)) {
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
    if (!platform::TruncateFile(fd)) {
        SetReason(reason, m_path, errno);
        platform::CloseFile(fd);
        return false;
    }
    bool ok = WriteAll(fd, content);
    int error = errno;
    if (!platform::CloseFile(fd) && ok) {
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
        platform::CloseFile(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        platform::RemoveFile(m_temporary);
    m_temporary.clear();
}
