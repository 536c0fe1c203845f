#pragma once

#include "platform/nativehandle.h"

#include <cstddef>
#include <initializer_list>

namespace platform {

class Event;

// A file descriptor to wait on, with the poll() events of interest
// (POLLIN, POLLOUT). On Windows a waitable handle (the event of an
// overlapped read or write), and events is not used.
struct WaitFd {
    NativeHandle fd;
    short events;
};

enum class WaitStatus {
    Event,   // events[index] was signalled and its signal has been consumed
    Fd,      // fds[index] is ready, or has reported an error or hang-up
    Timeout, // nothing became ready in time
    Failed,  // the wait itself failed
};

struct WaitResult {
    WaitStatus status;
    std::size_t index = 0;
    short revents = 0; // poll() result of the ready descriptor (status Fd; 0 on Windows)
};

// Waits until one of the events is signalled or one of the descriptors is
// ready, for at most timeoutMs milliseconds (negative: without limit).
// Events are tested first, in the order given, then descriptors, so when
// several are ready at once the first one listed wins. A signalled
// auto-reset event is consumed; when another thread consumes it first the
// wait goes on for the rest of its time. A manual-reset event is left
// signalled. A null event is never signalled.
WaitResult WaitAny(std::initializer_list<Event*> events, std::initializer_list<WaitFd> fds,
                   int timeoutMs);

} // namespace platform
