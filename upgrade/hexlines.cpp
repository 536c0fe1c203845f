/*
 * Cuts upgrade text into lines and turns data records into FLASH words. The reader keeps its
 * position and line state between calls, so one reader makes one pass over the content.
 */
#include "upgrade/hexlines.h"

#include "upgrade/hexfields.h"

#include <cstring>

bool HexLineReader::Next(std::string& line, int* charactersRead)
{
    line.clear();
    if (m_pos >= m_content.size())
        return false;
    if (m_atLineStart)
        ++m_lineNumber;
    while (m_pos < m_content.size() && line.size() < kMaxRead) {
        char c = m_content[m_pos++];
        if (c == '\r' && m_pos < m_content.size() && m_content[m_pos] == '\n')
            c = m_content[m_pos++];
        line.push_back(c);
        if (c == '\n')
            break;
    }
    // Decided before the NUL cut below, which can remove the line feed. A read that stopped at 127
    // characters leaves this false, so the next read keeps the line number.
    m_atLineStart = !line.empty() && line.back() == '\n';
    if (charactersRead != nullptr)
        *charactersRead = static_cast<int>(line.size());
    line.resize(std::strlen(line.c_str()));
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return true;
}

void AppendRecordWords(const std::string& line, std::vector<FlashWord>& words)
{
    const int count = HexByte(line.c_str() + 1);
    // Byte address to word address: field "0004" gives word 2.
    const int first = HexWord(line.c_str() + 3) >> 1;
    for (int i = 0; i < count / 2; ++i) {
        const char* data = line.c_str() + 9 + 4 * i;
        // Low byte first: the text "002A" gives 0x2A00.
        const int value = HexByte(data) | (HexByte(data + 2) << 8);
        words.push_back({static_cast<uint16_t>(first + i), static_cast<uint16_t>(value)});
    }
}
