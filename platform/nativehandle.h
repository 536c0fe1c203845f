#pragma once

#ifdef _WIN32
#include <cstdint>
#endif

namespace platform {

// What the system gives for an open object that can be waited on: a file
// descriptor on POSIX, a HANDLE on Windows (kept as void* so that this
// header needs no <windows.h>). kNoHandle stands for none; on Windows an
// INVALID_HANDLE_VALUE from the system is turned into it where it comes in.
#ifdef _WIN32
using NativeHandle = void*;
inline NativeHandle const kNoHandle = nullptr;
#else
using NativeHandle = int;
inline constexpr NativeHandle kNoHandle = -1;
#endif

} // namespace platform
