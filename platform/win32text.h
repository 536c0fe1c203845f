#pragma once

#include <string>

// Windows only: the conversions between the core's UTF-8 and the system's
// UTF-16, and the system's words for its error numbers.
namespace platform::win32 {

// Invalid UTF-8 converts with replacement characters, never fails.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// "The system cannot find the file specified." for GetLastError() 2: the
// system's own words, without the line end; the number where it has none.
std::string ErrorText(unsigned long error);

// The errno value closest to a GetLastError() number, for callers that
// report a file error through errno.
int ErrnoFor(unsigned long error);

} // namespace platform::win32
