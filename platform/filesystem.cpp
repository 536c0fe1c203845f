#include "platform/filesystem.h"
#include "platform/filesystem_p.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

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

CappedFile ReadCappedFile(const std::string& path, std::size_t maxBytes)
{
    CappedFile file;
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(OpenStdioFile(path, "rb"), std::fclose);
    if (!stream) {
        file.error = errno;
        return file;
    }
    // The size the system keeps for a regular file; other files have none
    // and are refused only once they have given more than maxBytes.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(
        std::filesystem::path(std::u8string(path.begin(), path.end())), sizeError);
    if (!sizeError && size > maxBytes) {
        file.outcome = CappedFile::Outcome::TooLarge;
        file.size = size;
        return file;
    }
    char buffer[8192];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream.get());
        if (got > 0) {
            if (file.bytes.size() + got > maxBytes) {
                file.outcome = CappedFile::Outcome::TooLarge;
                file.bytes.clear();
                return file;
            }
            file.bytes.append(buffer, got);
        }
        if (got < sizeof buffer) {
            if (std::ferror(stream.get())) {
                file.outcome = CappedFile::Outcome::ReadFailed;
                file.error = errno;
                return file;
            }
            break;
        }
    }
    file.outcome = CappedFile::Outcome::Read;
    return file;
}

std::string ErrorText(int error)
{
    if (error == kNotRegularFile)
        return "not a regular file";
    return std::strerror(error);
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
