/*
 * Decides whether upgrade text may be written and collects its FLASH words on the way. Each line
 * goes through tests of its start mark, length, type and checksum, in that order, and adds words
 * only after the last one. The first failure empties the words and ends the check; passing also
 * needs an end-of-file record.
 */
#include "upgrade/upgradefile.h"

#include "log/log.h"
#include "model/progresssink.h"
#include "upgrade/hexfields.h"
#include "upgrade/hexlines.h"

#include <cstdio>
#include <string>

namespace {

void Fail(CLog& log, const std::string& message, int line, UpgradeFileCheck& check)
{
    log.Log(2, "%s", message.c_str());
    check.words.clear();
    check.failure = message;
    check.failedLine = line;
}

std::string BadType(const std::string& line)
{
    return std::string("ERROR - bad record type '") + line[7] + line[8] + "'";
}

} // namespace

UpgradeFileCheck VerifyUpgradeFile(std::string_view content, CLog& log, ProgressSink& progress)
{
    UpgradeFileCheck check;
    HexLineReader reader(content);
    bool endOfFile = false;
    int characters = 0;
    std::string line;
    while (reader.Next(line)) {
        log.Log(5, "%s", line.c_str());
        if (line.empty() || line[0] != ':') {
            Fail(log, "ERROR - line doesn't begin with ':'", reader.LineNumber(), check);
            return check;
        }
        const int count = HexByte(line.c_str() + 1);
        // Eleven characters are fixed: mark 1, count 2, address 4, type 2, checksum 2. A count of
        // 16 therefore needs 2 * 16 + 11 = 43. Passing also proves that the line has at least 11
        // characters, which the fixed indexes below and AppendRecordWords rely on.
        if (line.size() != static_cast<std::size_t>(2 * count + 11)) {
            Fail(log, "ERROR - wrong line length", reader.LineNumber(), check);
            return check;
        }
        if (line[7] != '0') {
            Fail(log, BadType(line), reader.LineNumber(), check);
            return check;
        }
        const bool data = line[8] == '0';
        if (data) {
            if (endOfFile) {
                Fail(log, "ERROR - unexpected input", reader.LineNumber(), check);
                return check;
            }
        } else if (line[8] == '1') {
            // Reading goes on, so later lines are still checked. Since data after this point is
            // refused, the writing pass can stop at the first end record without losing words.
            endOfFile = true;
        } else {
            Fail(log, BadType(line), reader.LineNumber(), check);
            return check;
        }
        const int stored = HexByte(line.c_str() + line.size() - 2);
        if (HexLineChecksum(line.c_str() + 1) != stored) {
            char message[CLog::kMaxMessage + 1];
            std::snprintf(message, sizeof message, "ERROR - bad checksum '0x%02x'", stored);
            Fail(log, message, reader.LineNumber(), check);
            return check;
        }
        if (data)
            AppendRecordWords(line, check.words);
        // Line ends are not counted, so the position can end below the content's size.
        characters += static_cast<int>(line.size());
        progress.SetPos(characters);
        progress.PumpMessages();
        if (progress.IsCancelled())
            break;
    }
    if (!endOfFile) {
        Fail(log, "ERROR - missing end of file record", 0, check);
        return check;
    }
    log.Log(4, "%s", "File verified");
    check.passed = true;
    return check;
}
