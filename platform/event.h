#pragma once

#include "platform/nativehandle.h"

namespace platform {

// An event the system can wait on together with other objects (see
// WaitAny): an eventfd on POSIX, an event object on Windows. Set() signals it. An auto-reset event
// is consumed by the first wait that sees it, so one Set() releases exactly one waiter; a
// manual-reset event stays signalled for every wait until Reset(), which is what a closing line or
// a cancelled operation needs: all its waiters see it, however many there are.
//
// Thread safety: every call may come from any thread at any time. Set() only
// writes to the descriptor (or sets the event object), so a signal handler
// (or a console control handler) may call it too.
class Event {
public:
    enum class Mode { AutoReset, ManualReset };

    explicit Event(Mode mode);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();

    // Whether the event is signalled now; consumes nothing. (Windows can
    // only look at an auto-reset event by taking its signal and giving it
    // back, which another thread may see; the link asks it of manual-reset
    // events only.)
    bool IsSet() const;

    // For a waiter that found the descriptor readable: an auto-reset event
    // is consumed (false when another waiter took the signal first); a
    // manual-reset event is left signalled and reported as long as it is.
    bool Claim();

    // Consumes the signal if the event is signalled; returns whether it was.
    bool TryConsume();

    // What the system waits on: a descriptor that is readable while the
    // event is signalled, or the event object itself.
    NativeHandle Handle() const { return m_handle; }

private:
    NativeHandle m_handle;
    Mode m_mode;
};

} // namespace platform
