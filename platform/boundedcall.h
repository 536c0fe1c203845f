#pragma once

#include <functional>

namespace platform {

class Event;

enum class BoundedStatus { Done, TimedOut, Stopped };

// Runs work on a thread of its own and waits for it at most timeoutMs, or
// until one of the events is signalled: for a system call that no event can
// cut short (a host name's resolution). When the wait ends first the work
// runs on, detached, so it must own everything it touches (shared
// pointers), and its result is simply dropped.
BoundedStatus RunBounded(std::function<void()> work, int timeoutMs, Event* a, Event* b, Event* c);

} // namespace platform
