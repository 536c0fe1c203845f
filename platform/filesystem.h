#pragma once

#include <string>

// The few file-system calls the core makes beyond opening, reading and
// writing a file, so that they have one home per platform.
namespace platform {

// Moves a file to a new name unless that name exists already; never
// overwrites. Returns whether it moved.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The path with symbolic links resolved, or the path itself when it cannot
// be resolved.
std::string ResolvedPath(const std::string& path);

// The folder part of a path, with its separator ("" for a bare name), and
// the name after it.
std::string DirectoryPart(const std::string& path);
std::string NamePart(const std::string& path);

// A new, empty, private file in the folder of target, named after it and
// hidden; its descriptor and name, or -1 with errno set.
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
