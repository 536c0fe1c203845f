#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The file-system calls the core makes, so that they have one home per
// platform. Paths are UTF-8 everywhere (Windows is given them as UTF-16).
// Descriptors are the C library's: POSIX ones, or the C runtime's on
// Windows, always in binary mode and never inherited by child processes.
namespace platform {

// The characters that end a folder's name in a path: "/" on POSIX, both
// "/" and "\" on Windows.
extern const char* const kPathSeparators;

// The error number the opens below give for a name that is a FIFO, a
// device or a socket: such a file could hold the caller in the open, or in
// a read that never ends. Beyond every number the systems use; ErrorText
// tells it as "not a regular file".
inline constexpr int kNotRegularFile = 100000;

// fopen of the C library for a UTF-8 path; null with errno set. Never
// waits: what is not a regular file is refused (kNotRegularFile), a folder
// apart, which opens or fails as the C library has it.
std::FILE* OpenStdioFile(const std::string& path, const char* mode);

// A file read whole into memory, unless it holds more than a limit.
struct CappedFile {
    enum class Outcome { Read, CannotOpen, TooLarge, ReadFailed };
    Outcome outcome = Outcome::CannotOpen;
    // Read: every byte, exactly as stored; ReadFailed: those before the
    // failure.
    std::string bytes;
    // CannotOpen, ReadFailed: the system's error number.
    int error = 0;
    // TooLarge: the size the system gave for the file before it was read;
    // none when only the reading found it larger (a file that grew, a
    // device).
    std::optional<std::uintmax_t> size;
};
// Refuses a file of more than maxBytes without reading it whole.
CappedFile ReadCappedFile(const std::string& path, std::size_t maxBytes);

// Opens a file for writing at its end, creating it when it is missing; -1
// with errno set. Never waits: what is not a regular file is refused
// (kNotRegularFile).
int OpenForAppending(const std::string& path);
// Opens a file for writing from its start, creating it when it is missing
// and keeping what it holds; refuses what is not a regular file as
// OpenForAppending does. -1 with errno set.
int OpenForWriting(const std::string& path);
// Makes a new, empty file of that name for writing, and opens nothing that
// is there already: a file, a folder or a link of that name (even one that
// leads nowhere) gives EEXIST. For a name the tool makes up itself, where
// someone else may have put a link to have his file written. -1 with errno
// set.
int CreateNewFile(const std::string& path);
// Writes everything, going on after a partial write; false with errno set.
bool WriteAll(int fd, std::string_view bytes);
// False with errno set when the system reports that what was written
// could not be kept.
bool CloseFile(int fd);
// Cuts the file to no bytes; false with errno set.
bool TruncateFile(int fd);
// Whether the descriptor is a regular file (no device, FIFO or folder);
// false with the reason in *error (kNotRegularFile when it is none).
bool IsRegularFile(int fd, int* error);
// Gives the file the permissions the other one has, as far as the platform
// keeps them.
void CopyPermissions(int fromFd, int toFd);

// Moves a file to a name, replacing a file of that name; false with errno.
bool MoveReplacing(const std::string& from, const std::string& to);
// Deletes a file; false with errno set.
bool RemoveFile(const std::string& path);
// Whether anything (a file, a folder) has that name.
bool PathExists(const std::string& path);
// Whether that name is a folder.
bool IsDirectory(const std::string& path);
// A regular file with at least one byte in it.
bool IsNonEmptyRegularFile(const std::string& path);

// Moves a file to a new name unless that name exists already; never
// overwrites. Returns whether it moved.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The path with symbolic links resolved, or the path itself when it cannot
// be resolved.
std::string ResolvedPath(const std::string& path);

// The folder part of a path, with its separator ("" for a bare name), and
// the name after it (see kPathSeparators).
std::string DirectoryPart(const std::string& path);
std::string NamePart(const std::string& path);

// A new, empty, private file in the folder of target, named after it with a
// leading dot (hidden on Linux); its descriptor and name, or -1 with errno
// set.
struct TemporaryFile {
    int fd = -1;
    std::string path;
};
TemporaryFile CreateTemporaryBeside(const std::string& target);

// An existing file marked read-only: no one has the right to write it, or
// this user has not (root writes a file whatever its rights, but a file
// nobody may write is still read-only to the user who chose it).
bool IsReadOnlyFile(const std::string& path);

// Everything written to the descriptor is on the disk; false with errno set.
bool SyncToDisk(int fd);

// The name of the group that owns the file (for a device, the group whose
// members may open it), or "" when it cannot be told.
std::string OwningGroupName(const std::string& path);

// Makes the folder unless it exists already; false with errno set.
bool MakeDirectory(const std::string& path);

// The system's words for an error number.
std::string ErrorText(int error);

} // namespace platform
