#include "platform/filesystem.h"
#include "platform/filesystem_p.h"

#include "platform/win32text.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace platform {

using win32::Wide;

const char* const kPathSeparators = "/\\";

namespace {

bool FailWith(DWORD error)
{
    errno = win32::ErrnoFor(error);
    return false;
}

// Windows refuses a folder as "permission denied", which sends the user
// looking for rights he has; it is told as a folder, as on Linux.
void TellFolderApart(const std::string& path)
{
    if (errno == EACCES && IsDirectory(path))
        errno = EISDIR;
}

// Only a file on a disk: a pipe, the console, NUL or a serial port could
// keep the caller in a read or a write that never ends.
bool RefuseAllButDisk(HANDLE h)
{
    if (GetFileType(h) == FILE_TYPE_DISK)
        return false;
    errno = kNotRegularFile;
    return true;
}

// A C runtime descriptor on a file opened with every kind of sharing, so
// that another program may read it, and rename or delete it (a second copy
// moving its old log aside), as on Linux.
int OpenShared(const std::string& path, DWORD access, DWORD disposition, DWORD flags)
{
    const HANDLE h = CreateFileW(Wide(path).c_str(), access,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        FailWith(GetLastError());
        TellFolderApart(path);
        return -1;
    }
    if (RefuseAllButDisk(h)) {
        CloseHandle(h);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

} // namespace

std::FILE* OpenStdioFile(const std::string& path, const char* mode)
{
    std::FILE* file = _wfopen(Wide(path).c_str(), Wide(mode).c_str());
    if (file == nullptr) {
        TellFolderApart(path);
        return nullptr;
    }
    if (RefuseAllButDisk(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
        std::fclose(file);
        errno = kNotRegularFile;
        return nullptr;
    }
    return file;
}

int OpenForAppending(const std::string& path)
{
    // Append access alone: the system puts every write at the end in one
    // step, also with another program writing the same file.
    return OpenShared(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

int OpenForWriting(const std::string& path)
{
    return OpenShared(path, GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

int CreateNewFile(const std::string& path)
{
    // The link itself is what CREATE_NEW finds at the name, never its target.
    const int fd = OpenShared(path, GENERIC_WRITE, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    // Whatever has the name already, a folder too, has taken it.
    if (fd < 0 && PathExists(path))
        errno = EEXIST;
    return fd;
}

long long detail::WriteSome(int fd, const char* bytes, std::size_t size)
{
    // The C runtime takes an unsigned count.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, bytes, chunk);
}

bool CloseFile(int fd)
{
    return _close(fd) == 0;
}

bool TruncateFile(int fd)
{
    return _chsize_s(fd, 0) == 0;
}

bool IsRegularFile(int fd, int* error)
{
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0) {
        *error = errno;
        return false;
    }
    *error = (status.st_mode & _S_IFMT) == _S_IFREG ? 0 : kNotRegularFile;
    return *error == 0;
}

void CopyPermissions(int, int)
{
    // A new file on Windows takes the rights of its folder, as the file it
    // replaces did; the read-only attribute was checked before writing.
}

bool MoveReplacing(const std::string& from, const std::string& to)
{
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    return FailWith(GetLastError());
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    return FailWith(GetLastError());
}

bool RemoveFile(const std::string& path)
{
    if (DeleteFileW(Wide(path).c_str()))
        return true;
    return FailWith(GetLastError());
}

bool PathExists(const std::string& path)
{
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsNonEmptyRegularFile(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    const DWORD notFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    return (data.dwFileAttributes & notFile) == 0 &&
           (data.nFileSizeHigh != 0 || data.nFileSizeLow != 0);
}

std::string ResolvedPath(const std::string& path)
{
    // Links are rare on Windows and MoveFileEx replaces the file a link
    // names only through the link; the path is used as it is.
    return path;
}

TemporaryFile CreateTemporaryBeside(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    TemporaryFile file;
    const std::string stem = DirectoryPart(target) + "." + NamePart(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long unique =
            (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
            (static_cast<unsigned long long>(counter.fetch_add(1)) * 2654435761u);
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%06llx", unique & 0xFFFFFFull);
        file.path = stem + suffix;
        file.fd =
            _wopen(Wide(file.path).c_str(),
                   _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (file.fd >= 0 || errno != EEXIST)
            break;
    }
    // Not hidden: the rename keeps the attributes, and the file the user
    // chose would end up hidden too.
    return file;
}

bool IsReadOnlyFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool SyncToDisk(int fd)
{
    return _commit(fd) == 0;
}

std::string OwningGroupName(const std::string&)
{
    // Serial ports on Windows are not shared out through groups.
    return {};
}

bool MakeDirectory(const std::string& path)
{
    if (CreateDirectoryW(Wide(path).c_str(), nullptr))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) {
        if (IsDirectory(path))
            return true;
        errno = ENOTDIR;
        return false;
    }
    return FailWith(error);
}

} // namespace platform
