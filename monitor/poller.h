#pragma once

#include "monitor/poll.h"
#include "monitor/pollloop.h"
#include "platform/workerthread.h"

#include <atomic>
#include <functional>

class CLink;
class CLog;
namespace platform {
class Event;
}

// The clock of a real poll loop: the tick count, and waits that end at once
// when the stop event is set.
class EventPollClock : public PollClock {
public:
    // alsoStop, where given, ends the wait too (the link's closing, which
    // the command line's link sets when its line goes).
    explicit EventPollClock(platform::Event& stop, platform::Event* alsoStop = nullptr)
        : m_stop(stop), m_alsoStop(alsoStop)
    {
    }
    uint64_t Now() override;
    bool WaitForStop(uint64_t ms) override;

private:
    platform::Event& m_stop;
    platform::Event* m_alsoStop;
};

// The Monitor's poller: a thread that polls the ticked gauges at the
// interval, logs a line per poll while logging is on, and hands every poll
// to a callback. The ticked set, the interval and logging are read afresh
// at every poll, so a change takes effect from the next one (an interval
// change when the next wait is worked out).
//
// One poller run at a time: each run has its own stop, so a stop always
// ends the run it was meant for, and Start first waits for a run still
// ending (at most the poll in progress) before the new one begins.
//
// Threads: Start, RequestStop and Stop on the owner's thread; the setters
// from any thread. The callbacks run on the poller's thread: onPoll after
// each poll that succeeded, onEnded once as the run ends (failed when a
// transaction failed; the fields then hold what that poll read; a cancel of
// the link ends it like a stop). Neither may
// wait for the owner's thread.
class CPoller {
public:
    struct Callbacks {
        std::function<void(const PollFields&)> onPoll;
        std::function<void(bool failed, const PollFields&)> onEnded;
    };

    CPoller(CLink& link, CLog& monitorLog);
    ~CPoller(); // stops a run still going
    CPoller(const CPoller&) = delete;
    CPoller& operator=(const CPoller&) = delete;

    void SetTicked(const GaugeSet& ticked) { m_ticked.store(ticked.to_ulong()); }
    void SetIntervalMs(uint32_t ms) { m_intervalMs.store(ms); }
    void SetLogging(bool on) { m_logging.store(on); }
    uint32_t IntervalMs() const { return m_intervalMs.load(); }

    // False when no thread could be started.
    bool Start(Callbacks callbacks);
    // Ends the run at its next wait, without waiting for it.
    void RequestStop();
    // Ends the run and waits until it has ended.
    void Stop();
    // A run is going (started, and not yet ended by itself or stopped).
    bool IsRunning() const { return m_thread.IsRunning() && !m_thread.HasEnded(); }

private:
    int Run(const Callbacks& callbacks);

    CLink& m_link;
    CLog& m_log;
    std::atomic<unsigned long> m_ticked{0};
    std::atomic<uint32_t> m_intervalMs{1000};
    std::atomic<bool> m_logging{false};
    platform::WorkerThread m_thread;
};
