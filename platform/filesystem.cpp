/*
 * Holds the write loop and path splitting shared by the platforms; each single write goes through
 * detail::WriteSome.
 */
#include "filesystem.h"
#include "filesystem_p.h"

#include <cerrno>

namespace platform {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const long long written = detail::WriteSome(fd, bytes.data(), bytes.size());
        // A write that takes nothing sets no errno and would repeat forever, so it becomes EIO.
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string DirectoryPart(const std::string& path)
{
    const std::size_t separator = path.find_last_of(kPathSeparators);
    // The separator stays with the folder: "a/b" gives "a/" here and "b" in NamePart.
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::string NamePart(const std::string& path)
{
    const std::size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace platform
