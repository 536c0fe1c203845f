/*
 * Turns the capped read of the platform layer into a FileContent: the bytes with ok set, or an
 * error text that names the path, with ok left false.
 */
#include "upgrade/filecontent.h"

#include "platform/filesystem.h"

#include <utility>

FileContent ReadFileContent(const std::string& path, std::size_t maxBytes)
{
    platform::CappedFile file = platform::ReadCappedFile(path, maxBytes);
    FileContent content;
    switch (file.outcome) {
    case platform::CappedFile::Outcome::Read:
        content.ok = true;
        content.bytes = std::move(file.bytes);
        return content;
    case platform::CappedFile::Outcome::TooLarge:
        content.error =
            "Cannot read '" + path + "': larger than " + std::to_string(maxBytes) + " bytes";
        return content;
    case platform::CappedFile::Outcome::CannotOpen:
        // This case has its own wording, path first; the other open failures leave the switch and
        // share the text below with failed reads.
        if (file.error == platform::kNotRegularFile) {
            content.error = path + ": " + platform::ErrorText(file.error);
            return content;
        }
        break;
    case platform::CappedFile::Outcome::ReadFailed: break;
    }
    content.error = "Cannot read '" + path + "': " + platform::ErrorText(file.error);
    return content;
}
