#include "upgrade/upgradefile.h"

#include "log/log.h"
#include "model/progresssink.h"
#include "upgrade/hexfields.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMaxRead = 127; // characters one read takes, line end included

// Reads lines as a text-mode stream read does: a CR LF pair is one line
// end, a read stops after a line feed or after kMaxRead characters, and a
// NUL read ends the line's text where a C string would.
class LineReader {
public:
    explicit LineReader(std::string_view content) : m_content(content) {}

    bool Next(std::string& line)
    {
        line.clear();
        if (m_pos >= m_content.size())
            return false;
        while (m_pos < m_content.size() && line.size() < kMaxRead) {
            char c = m_content[m_pos++];
            if (c == '\r' && m_pos < m_content.size() && m_content[m_pos] == '\n')
                c = m_content[m_pos++];
            line.push_back(c);
            if (c == '\n')
                break;
        }
        line.resize(std::strlen(line.c_str()));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return true;
    }

private:
    std::string_view m_content;
    std::size_t m_pos = 0;
};

void AddWords(const std::string& line, int count, std::vector<FlashWord>& words)
{
    const int first = HexWord(line.c_str() + 3) >> 1;
    for (int i = 0; i < count / 2; ++i) {
        const char* data = line.c_str() + 9 + 4 * i;
        const int value = HexByte(data) | (HexByte(data + 2) << 8);
        words.push_back({static_cast<uint16_t>(first + i), static_cast<uint16_t>(value)});
    }
}

bool Fail(CLog& log, const std::string& message, UpgradeFileCheck& check)
{
    log.Log(2, "%s", message.c_str());
    check.words.clear();
    return false;
}

std::string BadType(const std::string& line)
{
    return std::string("ERROR - bad record type '") + line[7] + line[8] + "'";
}

} // namespace

UpgradeFileCheck VerifyUpgradeFile(std::string_view content, CLog& log, ProgressSink& progress)
{
    UpgradeFileCheck check;
    LineReader reader(content);
    bool endOfFile = false;
    int characters = 0;
    std::string line;
    while (reader.Next(line)) {
        log.Log(5, "%s", line.c_str());
        if (line.empty() || line[0] != ':') {
            Fail(log, "ERROR - line doesn't begin with ':'", check);
            return check;
        }
        const int count = HexByte(line.c_str() + 1);
        if (line.size() != static_cast<std::size_t>(2 * count + 11)) {
            Fail(log, "ERROR - wrong line length", check);
            return check;
        }
        if (line[7] != '0') {
            Fail(log, BadType(line), check);
            return check;
        }
        const bool data = line[8] == '0';
        if (data) {
            if (endOfFile) {
                Fail(log, "ERROR - unexpected input", check);
                return check;
            }
        } else if (line[8] == '1') {
            endOfFile = true;
        } else {
            Fail(log, BadType(line), check);
            return check;
        }
        const int stored = HexByte(line.c_str() + line.size() - 2);
        if (HexLineChecksum(line.c_str() + 1) != stored) {
            char message[CLog::kMaxMessage + 1];
            std::snprintf(message, sizeof message, "ERROR - bad checksum '0x%02x'", stored);
            Fail(log, message, check);
            return check;
        }
        if (data)
            AddWords(line, count, check.words);
        characters += static_cast<int>(line.size());
        progress.SetPos(characters);
        progress.PumpMessages();
        if (progress.IsCancelled())
            break;
    }
    if (!endOfFile) {
        Fail(log, "ERROR - missing end of file record", check);
        return check;
    }
    log.Log(4, "%s", "File verified");
    check.passed = true;
    return check;
}
