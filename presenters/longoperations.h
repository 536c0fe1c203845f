#pragma once

#include "platform/cancelsource.h"

#include <functional>
#include <vector>

// Whether the window runs a long operation (a throttle table read or write,
// a parameter restore, an upgrade), and what a request to close the window
// does meanwhile: it is held back until the operation has ended, so that
// the port stays open under it until it has finished with it. The user's
// close lets the operation run to its end (a table is never left half
// written by it); a stop signal cancels every operation that can be
// cancelled, since a shutdown must not wait.
//
// The user-interface thread only.
class CLongOperations {
public:
    // Marks one operation as running for its lifetime, on every way out of
    // its scope, exceptions included. cancel: where the operation learns it
    // is to stop, or nullptr when it cannot be cancelled.
    class Scope {
    public:
        explicit Scope(CLongOperations& operations, platform::CancelSource* cancel = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CLongOperations& m_operations;
        platform::CancelSource* m_cancel;
    };

    bool IsRunning() const { return !m_running.empty(); }

    // The user's request to close: true when nothing runs, so the close may
    // go ahead. Otherwise the request is remembered, and false says to wait
    // for the stop handler; the running operations go on. One that starts
    // after it is cancelled before it has begun.
    bool RequestClose();
    // A stop signal's request to close: as RequestClose, and every running
    // operation that can be cancelled is.
    bool RequestStop();
    bool StopRequested() const { return m_stopRequested; }

    // Called when the last running operation ends after a stop was
    // requested. It runs inside the scope's destructor, so it should post
    // the close rather than close at once.
    void SetStopHandler(std::function<void()> handler) { m_stopHandler = std::move(handler); }

private:
    void Begin(platform::CancelSource* cancel);
    void End(platform::CancelSource* cancel);

    // One entry for each running operation, its cancel source or nullptr.
    std::vector<platform::CancelSource*> m_running;
    bool m_stopRequested = false;
    std::function<void()> m_stopHandler;
};
