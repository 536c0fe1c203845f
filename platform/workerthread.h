#pragma once

#include "platform/manualresetevent.h"

#include <atomic>
#include <functional>
#include <thread>

namespace platform {

// One worker thread's life: started with a function, asked to stop through
// a stop event that the function waits on, and joined. The function's result
// is the thread's exit code. The serial port's reader and the Monitor's
// poller each run in one.
//
// Threads: Start, Stop and Join belong to the owning thread and must never
// be called from the worker itself; StopEvent, IsRunning and HasEnded may be
// used from anywhere.
class WorkerThread {
public:
    WorkerThread() = default;
    // Stops and joins a thread still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the function on a new thread, stopping and joining one still
    // held first. False when no thread could be made.
    bool Start(std::function<int()> function);

    // Sets the stop event, waits until the function has returned, and
    // returns its result; 0 when no thread was held. The stop event is
    // cleared again for the next Start.
    int Stop();

    // Waits without setting the stop event; for a thread that ends by
    // itself. Returns its result, or 0 when no thread was held.
    int Join();

    // Signalled by Stop; the function ends its waits on it.
    ManualResetEvent& StopEvent() { return m_stop; }

    // A thread is held (started and not yet joined).
    bool IsRunning() const { return m_running.load(); }
    // The function has returned; the thread may still wait to be joined.
    bool HasEnded() const { return m_ended.IsSet(); }
    // Signalled once the function has returned, until the next Start.
    ManualResetEvent& EndedEvent() { return m_ended; }

private:
    std::thread m_thread;
    ManualResetEvent m_stop;
    ManualResetEvent m_ended;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_exitCode{0};
};

} // namespace platform
