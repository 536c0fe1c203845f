/*
 * Logs line events under one lock, then passes each new entry to the listener under a second lock.
 */
#include "sim/simtrace.h"

#include <utility>

namespace sim {

void SimTrace::Add(TraceEntry entry)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (entry.kind == TraceEntry::Kind::Request)
            ++m_requests;
        else if (entry.kind == TraceEntry::Kind::Reply)
            ++m_replies;
        // Evicting the oldest entry leaves both counters alone, so they can exceed what Entries
        // returns.
        if (m_entries.size() == kMaxEntries)
            m_entries.pop_front();
        m_entries.push_back(entry);
    }
    // The entry was copied into the deque, not moved, because the listener still reads it here.
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_listener)
        m_listener(entry);
}

std::vector<TraceEntry> SimTrace::Entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_entries.begin(), m_entries.end()};
}

void SimTrace::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_requests = 0;
    m_replies = 0;
}

std::size_t SimTrace::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::size_t SimTrace::ReplyCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replies;
}

// Blocks while a listener call is running, so once this returns the previous listener is not
// called again.
void SimTrace::SetListener(std::function<void(const TraceEntry&)> listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_listener = std::move(listener);
}

} // namespace sim
