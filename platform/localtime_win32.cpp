/*
 * Fills LocalTime from one system call, whose months already start at 1.
 */
#include "platform/localtime.h"

#include <windows.h>

namespace platform {

LocalTime LocalNow()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

} // namespace platform
