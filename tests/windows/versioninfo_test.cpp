// dynaskop-cli.exe carries its version record, as Windows shows it in the
// file's properties.
#include "platform/win32text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

std::string StringValue(const std::vector<char>& record, const wchar_t* name)
{
    // The hex digits name the language and code page of the string block: 0409 for US English,
    // 04B0 for Unicode.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // Will point into record, so it needs no freeing and record must outlive it.
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(record.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0)
        return "<none>";
    // For strings the length counts characters and includes the closing NUL, hence the minus one;
    // the zero test above keeps it from wrapping round.
    return platform::win32::Utf8(std::wstring(value, length - 1));
}

} // namespace

TEST(VersionInfo, TheProgramNamesItsProductVersionAndMaker)
{
    const std::wstring program = platform::win32::Wide(DYNASKOP_CLI_EXE);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    // Zero means that no version record could be found or read, and there would be nothing to
    // query.
    ASSERT_GT(size, 0u) << DYNASKOP_CLI_EXE;
    std::vector<char> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, record.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), DYNASKOP_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), DYNASKOP_VERSION_MINOR);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), DYNASKOP_VERSION_PATCH);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), DYNASKOP_VERSION_TWEAK);

    EXPECT_EQ(StringValue(record, L"ProductName"), "Dynaskop Monitor");
    EXPECT_EQ(StringValue(record, L"CompanyName"), "Korvane");
    EXPECT_EQ(StringValue(record, L"OriginalFilename"), "dynaskop-cli.exe");
    // The text is stored apart from the numbers above, so the two could differ and both are
    // checked.
    EXPECT_EQ(StringValue(record, L"FileVersion"), DYNASKOP_VERSION_TEXT);
}
