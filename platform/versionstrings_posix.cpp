#include "platform/versionstrings.h"

namespace platform {

std::optional<VersionStrings> ReadVersionStrings(const std::string&)
{
    return std::nullopt;
}

bool ProgramFilesCarryVersionRecord()
{
    return false;
}

} // namespace platform
