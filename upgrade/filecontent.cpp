/*
 * Reads a file in 8192-byte pieces into one string and reports success or a reason in the returned
 * FileContent. A failure builds a fresh result, so bytes read before it are dropped.
 */
#include "upgrade/filecontent.h"

#include "platform/filesystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

FileContent Failure(const std::string& path, const std::string& reason)
{
    FileContent content;
    content.error = "Cannot read '" + path + "': " + reason;
    return content;
}

} // namespace

FileContent ReadFileContent(const std::string& path, std::size_t maxBytes)
{
    // Cleared so that a failed open is not reported with an earlier call's error.
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenStdioFile(path, "rb"),
                                                         std::fclose);
    if (!file)
        return Failure(path, std::strerror(errno));
    FileContent content;
    char buffer[8192];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0) {
            // A file of exactly maxBytes still passes.
            if (content.bytes.size() + got > maxBytes)
                return Failure(path, "larger than " + std::to_string(maxBytes) + " bytes");
            content.bytes.append(buffer, got);
        }
        // A short read means either the end of the file or an error; ferror tells them apart.
        if (got < sizeof buffer) {
            if (std::ferror(file.get()))
                return Failure(path, std::strerror(errno));
            break;
        }
    }
    content.ok = true;
    return content;
}
