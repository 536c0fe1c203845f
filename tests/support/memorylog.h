#pragma once

#include "log/log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A log that keeps its lines in memory, for checking what the link reports.
class MemoryLog : public CLog {
public:
    explicit MemoryLog(int level = 5) : CLog(level) {}

    // The lines logged at maxLevel or more important, in order.
    std::vector<std::string> Lines(int maxLevel = 5) const
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        std::vector<std::string> out;
        for (const auto& [level, text] : m_lines)
            if (level <= maxLevel)
                out.push_back(text);
        return out;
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
        m_lines.emplace_back(level, message);
    }

private:
    mutable std::mutex m_linesLock; //!< guards m_lines
    std::vector<std::pair<int, std::string>> m_lines;
};
