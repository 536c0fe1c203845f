#pragma once

#include "platform/manualresetevent.h"

#include <atomic>
#include <thread>

namespace platform {

// Where a request to stop comes from: the user's Cancel, the window closing
// under a long operation, SIGINT in a terminal. Once cancelled it stays
// cancelled until Reset, so every wait that lists Event() ends at once, also
// one that starts later; an operation reads IsCancelled between its steps.
//
// A source may pass its cancel on to one other, one that stands in for it
// for a while (the window's stop source to the source of a long operation
// that runs in the window): a Cancel of this one then cancels that one too.
//
// Thread safety: Cancel may be called from any thread and from a signal
// handler (it writes to an eventfd and uses lock-free atomics only); the rest
// from any thread, PassOnTo not from a signal handler.
class CancelSource {
public:
    CancelSource() = default;
    CancelSource(const CancelSource&) = delete;
    CancelSource& operator=(const CancelSource&) = delete;

    void Cancel()
    {
        m_requested.store(true);
        // Counted before the next source is looked at: PassOnTo waits until
        // no Cancel still holds the one it replaces.
        m_passing.fetch_add(1);
        if (CancelSource* next = m_next.load())
            next->Cancel();
        m_passing.fetch_sub(1);
        // Last: the waiter this wakes may end the source's life at once, so
        // nothing here touches it after.
        m_event.Set();
    }
    bool IsCancelled() const { return m_event.IsSet(); }
    // For the next operation; nothing may be waiting on it then.
    void Reset()
    {
        m_requested.store(false);
        m_event.Reset();
    }

    // From now on a Cancel of this source also cancels next, and next is
    // cancelled at once when this one already is; nullptr passes on to none.
    // Once this returns no Cancel touches the source passed on to before, so
    // it may be destroyed. A source passed on to is taken back (nullptr)
    // before it goes.
    void PassOnTo(CancelSource* next)
    {
        m_next.store(next);
        // A Cancel in flight on another thread ends within a few
        // instructions; one in a handler on this thread has ended already.
        while (m_passing.load() != 0)
            std::this_thread::yield();
        // A Cancel begun before next was in place may have passed it by.
        if (next != nullptr && m_requested.load())
            next->Cancel();
    }

    ManualResetEvent& Event() { return m_event; }

private:
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                      std::atomic<CancelSource*>::is_always_lock_free,
                  "a signal handler cancels: the atomics must be lock-free");

    ManualResetEvent m_event;
    std::atomic<CancelSource*> m_next{nullptr};
    std::atomic<int> m_passing{0};        // Cancel calls that may be looking at m_next
    std::atomic<bool> m_requested{false}; // a Cancel has begun since the last Reset
};

} // namespace platform
