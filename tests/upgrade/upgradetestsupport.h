#pragma once

#include "log/log.h"
#include "model/progresssink.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A well-formed record of a type over the given data bytes.
inline std::string HexRecord(int type, int address, const std::vector<int>& data)
{
    std::vector<int> bytes = {static_cast<int>(data.size()), address >> 8, address & 0xFF, type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    int sum = 0;
    std::string text = ":";
    char pair[3];
    for (int b : bytes) {
        sum += b;
        std::snprintf(pair, sizeof pair, "%02X", b & 0xFF);
        text += pair;
    }
    std::snprintf(pair, sizeof pair, "%02X", (-sum) & 0xFF);
    return text + pair;
}

// A program as a HEX file: records data records of four words each from
// FLASH word firstWord on, record r holding the eight bytes data(r), then
// the end-of-file record; every line ends with lineEnd.
inline std::string HexProgram(int records, const std::function<std::vector<int>(int)>& data,
                              int firstWord = 0x100, const std::string& lineEnd = "\n")
{
    std::string text;
    for (int r = 0; r < records; ++r)
        text += HexRecord(0, (firstWord + 4 * r) * 2, data(r)) + lineEnd;
    return text + ":00000001FF" + lineEnd;
}

// A log that keeps every line with its level.
class LevelLog : public CLog {
public:
    LevelLog() : CLog(5) {}
    std::vector<std::pair<int, std::string>> lines;

    std::vector<std::string> AtLevel(int level) const
    {
        std::vector<std::string> out;
        for (const auto& [l, text] : lines)
            if (l == level)
                out.push_back(text);
        return out;
    }

protected:
    void WriteLine(int level, const char* message) override { lines.emplace_back(level, message); }
};

// A sink that records its calls as text ("pos 13", "pump", "cancelled?")
// and starts answering true to IsCancelled from its cancelAt-th call on.
class RecordingSink : public ProgressSink {
public:
    explicit RecordingSink(int cancelAt = 0) : m_cancelAt(cancelAt) {}
    std::vector<std::string> calls;

    void SetMessage(const std::string& text) override { calls.push_back("message " + text); }
    void SetRange(int lower, int upper) override
    {
        calls.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
    }
    void SetPos(int position) override { calls.push_back("pos " + std::to_string(position)); }
    void PumpMessages() override { calls.push_back("pump"); }
    bool IsCancelled() override
    {
        calls.push_back("cancelled?");
        return m_cancelAt > 0 && ++m_asked >= m_cancelAt;
    }

private:
    int m_cancelAt;
    int m_asked = 0;
};
