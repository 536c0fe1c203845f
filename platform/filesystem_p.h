#pragma once

#include <cstddef>

// What each platform's file calls give the shared ones in filesystem.cpp.
namespace platform::detail {

// One write of at most size bytes: how many the system took (it may take
// fewer), or -1 with errno set. An interruption by a signal is tried again.
long long WriteSome(int fd, const char* bytes, std::size_t size);

} // namespace platform::detail
