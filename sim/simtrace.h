#pragma once

#include "sim/traceentry.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace sim {

// What the simulated controller received and sent, in order, with counts of
// requests and replies. Only the newest kMaxEntries entries are kept, so a
// simulator left running for hours under a polling tool does not grow
// without bound; the counts are exact all the same.
//
// Thread safety: every call may be made from any thread. The listener is
// called on the thread that adds the entry (the line thread), outside the
// lock of the entries, so it may read the trace; it must not call
// SetListener.
class SimTrace {
public:
    static constexpr std::size_t kMaxEntries = 100000;

    void Add(TraceEntry entry);
    std::vector<TraceEntry> Entries() const;

    // Forgets the entries and sets both counts to 0.
    void Clear();

    std::size_t RequestCount() const;
    std::size_t ReplyCount() const;

    // Called with every entry as it is added; an empty function turns it off.
    void SetListener(std::function<void(const TraceEntry&)> listener);

private:
    mutable std::mutex m_mutex; //!< guards m_entries, m_requests, m_replies
    std::deque<TraceEntry> m_entries;
    std::size_t m_requests = 0;
    std::size_t m_replies = 0;

    std::mutex m_listenerMutex; //!< guards m_listener, held while it runs
    std::function<void(const TraceEntry&)> m_listener;
};

} // namespace sim
