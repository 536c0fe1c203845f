#include "log.h"

#include <cstdio>

void CLog::LogV(int level, const char* format, va_list args)
{
    char message[kMaxMessage + 1] = {};
    std::vsnprintf(message, sizeof message, format, args);
    WriteLine(level, message);
}
