#include "filesystem.h"

namespace platform {

std::string DirectoryPart(const std::string& path)
{
    const std::size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::string NamePart(const std::string& path)
{
    const std::size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace platform
