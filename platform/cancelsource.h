#pragma once

#include "platform/manualresetevent.h"

namespace platform {

// Where a request to stop comes from: the user's Cancel, the window closing
// under a long operation, SIGINT in a terminal. Once cancelled it stays
// cancelled until Reset, so every wait that lists Event() ends at once, also
// one that starts later; an operation reads IsCancelled between its steps.
//
// Thread safety: Cancel may be called from any thread and from a signal
// handler (it only writes to an eventfd); the rest from any thread.
class CancelSource {
public:
    void Cancel() { m_event.Set(); }
    bool IsCancelled() const { return m_event.IsSet(); }
    // For the next operation; nothing may be waiting on it then.
    void Reset() { m_event.Reset(); }

    ManualResetEvent& Event() { return m_event; }

private:
    ManualResetEvent m_event;
};

} // namespace platform
