#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The named strings of the version record that a program's own file
// carries, in its string table for U.S. English and the Unicode code page,
// each named as the system queries it ("\StringFileInfo\040904B0\FileVersion").
// nullopt when the file carries no record: on Windows a file without one,
// elsewhere every file (the programs there carry theirs as a resource of
// their own, resources/versionrecord.txt.in).
using VersionStrings = std::vector<std::pair<std::string, std::string>>;
std::optional<VersionStrings> ReadVersionStrings(const std::string& path);

// Whether this platform's programs carry their version record in their
// own file (Windows), so that a program reads it from there.
bool ProgramFilesCarryVersionRecord();

} // namespace platform
