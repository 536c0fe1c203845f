#include "platform/filesystem.h"
#include "platform/filesystem_p.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* const kPathSeparators = "/";

namespace {

// A regular file, or a folder, whose open fails or whose read fails as the
// system has it; not a FIFO, a device or a socket, which could keep the
// caller in the open or in a read that never ends.
bool IsRegularOrFolder(const struct stat& status)
{
    return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

bool NamesOtherThanRegular(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !IsRegularOrFolder(status);
}

// A name that is no regular file is refused before it is opened, so that
// no device sees an open. The open itself never waits (a FIFO opens at
// once or, for writing without a reader, fails with ENXIO; a serial line
// does not wait for its carrier), and the descriptor is looked at again in
// case something else took the name in between. What is handed back is an
// ordinary blocking descriptor of a regular file or a folder.
int OpenRegular(const std::string& path, int flags)
{
    if (NamesOtherThanRegular(path)) {
        errno = kNotRegularFile;
        return -1;
    }
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO && NamesOtherThanRegular(path))
            errno = kNotRegularFile;
        return -1;
    }
    struct stat status {};
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (!IsRegularOrFolder(status))
        error = kNotRegularFile;
    else {
        const int statusFlags = ::fcntl(fd, F_GETFL);
        if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The open flags of an fopen mode ("rb", "w", "a+", "wx", ...).
int FlagsOfMode(std::string_view mode)
{
    const char kind = mode.empty() ? 'r' : mode.front();
    int flags = mode.find('+') != std::string_view::npos ? O_RDWR
                : kind == 'r'                            ? O_RDONLY
                                                         : O_WRONLY;
    if (kind == 'w')
        flags |= O_CREAT | O_TRUNC;
    else if (kind == 'a')
        flags |= O_CREAT | O_APPEND;
    if (mode.find('x') != std::string_view::npos)
        flags |= O_EXCL;
    return flags;
}

} // namespace

std::FILE* OpenStdioFile(const std::string& path, const char* mode)
{
    const int fd = OpenRegular(path, FlagsOfMode(mode));
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

int OpenForAppending(const std::string& path)
{
    return OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND);
}

int OpenForWriting(const std::string& path)
{
    return OpenRegular(path, O_WRONLY | O_CREAT);
}

int CreateNewFile(const std::string& path)
{
    // O_EXCL follows no link at the name; O_NOFOLLOW keeps that where a
    // file system (an old NFS) does not honour O_EXCL.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  0666);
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
    *error = S_ISREG(status.st_mode) ? 0 : kNotRegularFile;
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

} // namespace platform
