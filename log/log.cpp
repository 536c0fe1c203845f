/*
 * Formats a message on the stack, cut to kMaxMessage characters, and passes it to WriteLine.
 */
#include "log/log.h"

#include <cstdarg>
#include <cstdio>

void CLog::Format(int level, const char* format, ...)
{
    char message[kMaxMessage + 1] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    WriteLine(level, message);
}
