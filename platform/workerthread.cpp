#include "platform/workerthread.h"

#include <system_error>

namespace platform {

WorkerThread::~WorkerThread()
{
    Stop();
}

bool WorkerThread::Start(std::function<int()> function)
{
    Stop();
    m_ended.Reset();
    m_exitCode.store(0);
    try {
        m_thread = std::thread([this, fn = std::move(function)] {
            m_exitCode.store(fn());
            m_ended.Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_running.store(true);
    return true;
}

int WorkerThread::Stop()
{
    if (!m_thread.joinable())
        return 0;
    m_stop.Set();
    const int code = Join();
    // Cleared only after the join, so the function cannot miss the signal.
    m_stop.Reset();
    return code;
}

int WorkerThread::Join()
{
    if (!m_thread.joinable())
        return 0;
    m_thread.join();
    m_running.store(false);
    return m_exitCode.load();
}

} // namespace platform
