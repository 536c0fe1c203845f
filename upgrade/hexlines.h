#pragma once

#include "upgrade/flashword.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads an upgrade file held in memory line by line, as a text-mode stream
// read of at most 127 characters sees it: a CR LF pair is one line end, a
// read stops after a line feed or after 127 characters (a longer line goes
// on in the next read), and a NUL ends the line's text where a C string
// would. The check and the writing pass both read the file this way, from
// the same bytes.
class HexLineReader {
public:
    static constexpr std::size_t kMaxRead = 127; // characters one read takes, line end included

    explicit HexLineReader(std::string_view content) : m_content(content) {}

    // The next line's text without its line feed; false at the end of the
    // content. charactersRead: what the read took, line end included.
    bool Next(std::string& line, int* charactersRead = nullptr);
    // The file's line (1 for the first) that the last read came from.
    int LineNumber() const { return m_lineNumber; }

private:
    std::string_view m_content;
    std::size_t m_pos = 0;
    int m_lineNumber = 0;
    bool m_atLineStart = true;
};

// The words of a data record whose length has been checked: word address =
// the address field halved plus the word's index, low byte first.
void AppendRecordWords(const std::string& line, std::vector<FlashWord>& words);

// Whether a checked record is the end-of-file record (type 01).
inline bool IsEndOfFileRecord(const std::string& line)
{
    return line.size() > 8 && line[7] == '0' && line[8] == '1';
}
