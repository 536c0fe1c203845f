#pragma once

namespace platform {

// An auto-reset event: Set() signals it, and the first wait that sees it
// signalled consumes the signal, so one Set() releases exactly one waiter.
// Backed by an eventfd, so it can be waited on together with file
// descriptors (see WaitAny).
//
// Thread safety: Set, Reset, TryConsume and waits may be called from any
// thread at any time.
class AutoResetEvent {
public:
    AutoResetEvent();
    ~AutoResetEvent();
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    void Reset();

    // Consumes the signal if the event is signalled; returns whether it was.
    bool TryConsume();

    // The descriptor that becomes readable while the event is signalled.
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace platform
