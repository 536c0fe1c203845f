/*
 * Runs VerifyUpgradeFile over a table of HEX texts and checks what it leaves behind: the verdict,
 * the log lines, the calls made to the progress sink and the decoded FLASH words. Each Case holds
 * an input beside its expected results, while LevelLog and RecordingSink collect the actual ones.
 * The sink can also cancel at a chosen call, which shows what an early stop does to the verdict.
 * The constants used by the table must stay defined above it, since they are initialised in order.
 */
#include "upgrade/upgradefile.h"

#include "tests/upgrade/upgradetestsupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Gives 1, 8, 15 and so on, cut to one byte, so neighbouring bytes differ.
std::vector<int> Bytes(int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back((i * 7 + 1) & 0xFF);
    return out;
}

const std::string kEnd = ":00000001FF";
const std::string kData = HexRecord(0, 0x0100, {0x11, 0x22, 0x33, 0x44}); // 19 characters
// A record takes 11 characters plus two for each data byte, so 58 bytes make 127 characters.
const std::string kLong127 = HexRecord(0, 0, Bytes(58));
const std::string kLong131 = HexRecord(0, 0, Bytes(60));
const std::string kMax125 = HexRecord(0, 0x0010, Bytes(57));

// The words expected from kMax125, whose byte address 0x10 is word 8. Its 57 bytes fill 28 words,
// low byte first, and the last byte is left over; the first two, 1 and 8, give word 8 the value
// 0x0801.
std::vector<FlashWord> MaxWords()
{
    std::vector<FlashWord> words;
    const auto bytes = Bytes(57);
    for (int i = 0; i < 28; ++i)
        words.push_back({static_cast<uint16_t>(8 + i),
                         static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8))});
    return words;
}

struct Case {
    const char* name;
    std::string content;
    // With 2, the check stops after the second accepted line, so a blank third line is not looked
    // at and the file still passes.
    int cancelAt; // the IsCancelled call that first answers true, 0 for never
    bool passed;
    std::string message; // the last line logged, at level
    int level;
    std::vector<std::string> logged; // the lines logged at level 5
    // Counts the characters of the accepted lines so far, without their line ends: 19 for kData,
    // then 19 + 11 = 30 after kEnd.
    std::vector<int> positions;      // the progress positions, one per accepted line
    // Stays empty when the verdict is a failure, even if data lines were accepted before it.
    std::vector<FlashWord> words;
};

// The byte address 0x0100 is halved to word 0x80, and the bytes 0x11 0x22 become 0x2211.
const std::vector<FlashWord> kDataWords = {{0x80, 0x2211}, {0x81, 0x4433}};
const std::string kNoMark = "ERROR - line doesn't begin with ':'";
const std::string kLength = "ERROR - wrong line length";
const std::string kMissing = "ERROR - missing end of file record";

// The type is judged before the checksum: 0000001000 has both wrong, and the type is reported. A
// line is taken in pieces of at most 127 characters, so the line end after a 127-character record
// is read as an empty line of its own and fails. A bad digit passes if the sum still fits: G0
// counts as 0, so 01 and FF agree, while 1G counts as 1 and calls for FE, not E0.
const std::vector<Case> kCases = {
    {"plain",
     kData + "\n" + kEnd + "\n",
     0,
     true,
     "File verified",
     4,
     {kData, kEnd},
     {19, 30},
     kDataWords},
    {"no line end at the end",
     kData + "\n" + kEnd,
     0,
     true,
     "File verified",
     4,
     {kData, kEnd},
     {19, 30},
     kDataWords},
    {"cr lf line ends",
     kData + "\r\n" + kEnd + "\r\n",
     0,
     true,
     "File verified",
     4,
     {kData, kEnd},
     {19, 30},
     kDataWords},
    {"end record lower case",
     ":00000001ff\n",
     0,
     true,
     "File verified",
     4,
     {":00000001ff"},
     {11},
     {}},
    {"end record address and data ignored",
     HexRecord(1, 0x1234, {5, 6}) + "\n",
     0,
     true,
     "File verified",
     4,
     {HexRecord(1, 0x1234, {5, 6})},
     {15},
     {}},
    {"second end record passes",
     kEnd + "\n" + kEnd + "\n",
     0,
     true,
     "File verified",
     4,
     {kEnd, kEnd},
     {11, 22},
     {}},
    {"three data bytes make one word",
     HexRecord(0, 0x0020, {0xAA, 0xBB, 0xCC}) + "\n" + kEnd + "\n",
     0,
     true,
     "File verified",
     4,
     {HexRecord(0, 0x0020, {0xAA, 0xBB, 0xCC}), kEnd},
     {17, 28},
     {{0x10, 0xBBAA}}},
    {"odd address is halved",
     HexRecord(0, 0x0003, {1, 2}) + "\n" + kEnd + "\n",
     0,
     true,
     "File verified",
     4,
     {HexRecord(0, 0x0003, {1, 2}), kEnd},
     {15, 26},
     {{0x01, 0x0201}}},
    {"57 data bytes are never split",
     kMax125 + "\n" + kEnd + "\n",
     0,
     true,
     "File verified",
     4,
     {kMax125, kEnd},
     {125, 136},
     MaxWords()},
    {"non-hex digit matching its checksum",
     ":01000000G0FF\n" + kEnd + "\n",
     0,
     true,
     "File verified",
     4,
     {":01000000G0FF", kEnd},
     {13, 24},
     {}},
    {"blank line", kData + "\n\n" + kEnd + "\n", 0, false, kNoMark, 2, {kData, ""}, {19}, {}},
    {"blank line after the end record", kEnd + "\n\n", 0, false, kNoMark, 2, {kEnd, ""}, {11}, {}},
    {"no record mark", "00000001FF\n", 0, false, kNoMark, 2, {"00000001FF"}, {}, {}},
    {"percent sign logged as text", "%s%n\n", 0, false, kNoMark, 2, {"%s%n"}, {}, {}},
    {"trailing blank", kEnd + " \n", 0, false, kLength, 2, {kEnd + " "}, {}, {}},
    {"odd length", kEnd + "0\n", 0, false, kLength, 2, {kEnd + "0"}, {}, {}},
    {"record mark alone", ":\n", 0, false, kLength, 2, {":"}, {}, {}},
    {"127 characters and a line end split",
     kLong127 + "\n" + kEnd + "\n",
     0,
     false,
     kNoMark,
     2,
     {kLong127, ""},
     {127},
     {}},
    {"longer line split",
     kLong131 + "\n" + kEnd + "\n",
     0,
     false,
     kLength,
     2,
     {kLong131.substr(0, 127)},
     {},
     {}},
    {"type 02",
     HexRecord(2, 0, {0x10, 0x00}) + "\n" + kEnd + "\n",
     0,
     false,
     "ERROR - bad record type '02'",
     2,
     {HexRecord(2, 0, {0x10, 0x00})},
     {},
     {}},
    {"type 04",
     HexRecord(4, 0, {0x00, 0x01}) + "\n" + kEnd + "\n",
     0,
     false,
     "ERROR - bad record type '04'",
     2,
     {HexRecord(4, 0, {0x00, 0x01})},
     {},
     {}},
    {"type 10",
     ":0000001000\n",
     0,
     false,
     "ERROR - bad record type '10'",
     2,
     {":0000001000"},
     {},
     {}},
    {"type with a letter",
     ":000000x1FF\n",
     0,
     false,
     "ERROR - bad record type 'x1'",
     2,
     {":000000x1FF"},
     {},
     {}},
    {"empty file", "", 0, false, kMissing, 2, {}, {}, {}},
    {"last record is data", kData + "\n", 0, false, kMissing, 2, {kData}, {19}, {}},
    {"data after the end record",
     kEnd + "\n" + kData + "\n",
     0,
     false,
     "ERROR - unexpected input",
     2,
     {kEnd, kData},
     {11},
     {}},
    {"data after the end record with a bad checksum",
     kEnd + "\n:0000000000\n",
     0,
     false,
     "ERROR - unexpected input",
     2,
     {kEnd, ":0000000000"},
     {11},
     {}},
    {"bad checksum shows the stored one",
     ":00000001FE\n",
     0,
     false,
     "ERROR - bad checksum '0xfe'",
     2,
     {":00000001FE"},
     {},
     {}},
    {"bad hex digit changes the checksum",
     ":010000001GE0\n" + kEnd + "\n",
     0,
     false,
     "ERROR - bad checksum '0xe0'",
     2,
     {":010000001GE0"},
     {},
     {}},
    {"cancel before the end record",
     kData + "\n" + kEnd + "\n",
     1,
     false,
     kMissing,
     2,
     {kData},
     {19},
     {}},
    {"cancel after the end record",
     kData + "\n" + kEnd + "\n\n",
     2,
     true,
     "File verified",
     4,
     {kData, kEnd},
     {19, 30},
     kDataWords},
};

class VerifyUpgradeFileTable : public testing::TestWithParam<Case> {};

TEST_P(VerifyUpgradeFileTable, Verdict)
{
    const Case& c = GetParam();
    LevelLog log;
    RecordingSink sink(c.cancelAt);
    const UpgradeFileCheck check = VerifyUpgradeFile(c.content, log, sink);

    EXPECT_EQ(check.passed, c.passed);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), std::make_pair(c.level, c.message));
    EXPECT_EQ(log.lines.size(), c.logged.size() + 1) << "one verdict line after the checked lines";
    EXPECT_EQ(log.AtLevel(5), c.logged);
    std::vector<std::string> calls;
    // An accepted line makes these three calls in this order; a rejected line makes none, since
    // the check ends there.
    for (int position : c.positions)
        calls.insert(calls.end(), {"pos " + std::to_string(position), "pump", "cancelled?"});
    EXPECT_EQ(sink.calls, calls);
    EXPECT_EQ(check.words, c.words);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerifyUpgradeFileTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             // Test names may hold only letters, digits and underscores, and must
                             // still differ from each other after the replacement.
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(VerifyUpgradeFile, NothingAboveTheLogLevelIsWritten)
{
    LevelLog log;
    // The verdict of a passing file is logged at level 4 and its lines at level 5, both above 2,
    // so the log stays empty.
    log.SetLevel(2);
    RecordingSink sink;
    EXPECT_TRUE(VerifyUpgradeFile(kEnd + "\n", log, sink).passed);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
