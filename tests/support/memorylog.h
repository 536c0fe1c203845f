#pragma once

#include "log/log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// A log that keeps its lines in memory, for checking what the link reports.
class MemoryLog : public CLog {
public:
    explicit MemoryLog(int level = 5) : CLog(level) {}

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        return m_lines;
    }
    std::size_t Count(const std::string& line) const
    {
        const auto lines = Lines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        m_lines.clear();
    }

protected:
    void WriteLine(int level, const char* message) override
    {
        if (level > GetLevel())
            return;
        std::lock_guard<std::mutex> guard(m_linesLock);
        m_lines.emplace_back(message);
    }

private:
    mutable std::mutex m_linesLock; //!< guards m_lines
    std::vector<std::string> m_lines;
};
