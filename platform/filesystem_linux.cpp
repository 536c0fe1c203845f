#include "platform/filesystem.h"
#include "platform/filesystem_p.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* const kPathSeparators = "/";

std::FILE* OpenStdioFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

int OpenForAppending(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
}

int OpenForWriting(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO without a reader from hanging the caller.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
}

long long detail::WriteSome(int fd, const char* bytes, std::size_t size)
{
    ssize_t written;
    do {
        written = ::write(fd, bytes, size);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool CloseFile(int fd)
{
    return ::close(fd) == 0;
}

bool TruncateFile(int fd)
{
    return ::ftruncate(fd, 0) == 0;
}

bool IsRegularFile(int fd, int* error)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        *error = errno;
        return false;
    }
    *error = S_ISREG(status.st_mode) ? 0 : EINVAL;
    return *error == 0;
}

void CopyPermissions(int fromFd, int toFd)
{
    struct stat status {};
    if (::fstat(fromFd, &status) == 0)
        ::fchmod(toFd, status.st_mode & 07777);
}

bool MoveReplacing(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool PathExists(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsNonEmptyRegularFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size != 0;
}

// A filesystem without RENAME_NOREPLACE answers EINVAL (a kernel without
// renameat2, ENOSYS). link() also refuses an existing target, atomically, so
// the fallback still never overwrites what is there.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) != 0) {
        // With both names left, what is written next would land under both.
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

std::string ResolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

TemporaryFile CreateTemporaryBeside(const std::string& target)
{
    TemporaryFile file;
    file.path = DirectoryPart(target) + "." + NamePart(target) + ".XXXXXX";
    file.fd = ::mkostemp(file.path.data(), O_CLOEXEC);
    return file;
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
}

bool SyncToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

std::string OwningGroupName(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(info.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr)
        return {};
    return found->gr_name;
}

bool MakeDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    if (IsDirectory(path))
        return true;
    errno = ENOTDIR;
    return false;
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

} // namespace platform
