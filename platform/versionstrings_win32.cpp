#include "platform/versionstrings.h"

#include "platform/win32text.h"

#include <windows.h>

namespace platform {

namespace {

constexpr char kStringTable[] = "\\StringFileInfo\\040904B0\\";
// The system names no list of a table's strings; these are the ones a
// record holds.
constexpr const char* kNames[] = {"CompanyName",  "FileDescription", "FileVersion",
                                  "InternalName", "LegalCopyright",  "OriginalFilename",
                                  "ProductName",  "ProductVersion"};

} // namespace

std::optional<VersionStrings> ReadVersionStrings(const std::string& path)
{
    const std::wstring file = win32::Wide(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<char> record(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, record.data()))
        return std::nullopt;
    VersionStrings strings;
    for (const char* name : kNames) {
        const std::string key = std::string(kStringTable) + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(record.data(), win32::Wide(key).c_str(),
                           reinterpret_cast<void**>(&value), &length) &&
            value != nullptr)
            // The length counts the terminating zero where there is one.
            strings.emplace_back(key,
                                 win32::Utf8(std::wstring(value, length > 0 ? length - 1 : 0)));
    }
    return strings;
}

bool ProgramFilesCarryVersionRecord()
{
    return true;
}

} // namespace platform
