#include "monitor/poller.h"

#include "link/zelexception.h"
#include "log/log.h"
#include "platform/tickcount.h"
#include "platform/waitany.h"

#include <algorithm>
#include <climits>

uint64_t EventPollClock::Now()
{
    return platform::TickCount();
}

bool EventPollClock::WaitForStop(uint64_t ms)
{
    const int timeout = static_cast<int>(std::min<uint64_t>(ms, INT_MAX));
    return platform::WaitAny({&m_stop, m_alsoStop}, {}, timeout).status !=
           platform::WaitStatus::Timeout;
}

CPoller::CPoller(CLink& link, CLog& monitorLog) : m_link(link), m_log(monitorLog) {}

CPoller::~CPoller()
{
    Stop();
}

bool CPoller::Start(Callbacks callbacks)
{
    // WorkerThread::Start stops and joins a run still held, and clears the
    // stop only then: the old run's stop cannot be swallowed by the new one.
    return m_thread.Start([this, callbacks = std::move(callbacks)] { return Run(callbacks); });
}

void CPoller::RequestStop()
{
    m_thread.StopEvent().Set();
}

void CPoller::Stop()
{
    m_thread.Stop();
}

int CPoller::Run(const Callbacks& callbacks)
{
    EventPollClock clock(m_thread.StopEvent());
    PollFields fields;
    try {
        RunPollLoop(
            clock, [this] { return m_intervalMs.load(); },
            [&] {
                PollOnce(m_link, GaugeSet(m_ticked.load()), fields);
                if (m_logging.load())
                    m_log.Log(1, "%s", MonitorLogLine(fields).c_str());
                if (callbacks.onPoll)
                    callbacks.onPoll(fields);
                return true;
            });
    } catch (const CCancelledException&) {
        // The link's own cancel (a long operation's, or the program's
        // stop) ends the run like a stop.
    } catch (const CZelException&) {
        if (callbacks.onEnded)
            callbacks.onEnded(true, fields);
        return 1;
    }
    if (callbacks.onEnded)
        callbacks.onEnded(false, fields);
    return 0;
}
