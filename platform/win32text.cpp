#include "platform/win32text.h"

#include <cerrno>
#include <windows.h>

namespace platform::win32 {

std::wstring Wide(const std::string& utf8)
{
    // The system call takes a source length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // Passing the size rather than -1 keeps embedded zeros and leaves a terminator out of the
    // count.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string ErrorText(unsigned long error)
{
    // Language 0: the user's, or whichever the system has; asking for one
    // that is not installed would give nothing at all.
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and writes its address into the pointer,
    // hence the cast. IGNORE_INSERTS leaves placeholders such as %1 as they are, since no
    // arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text != nullptr)
        LocalFree(text);
    while (!words.empty() &&
           (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' '))
        words.pop_back();
    return words.empty() ? "system error " + std::to_string(error) : Utf8(words);
}

int ErrnoFor(unsigned long error)
{
    // Several system errors share one errno value, so the result cannot be mapped back; a number
    // not listed, 0 included, becomes EIO.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return EINVAL;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    default: return EIO;
    }
}

} // namespace platform::win32
