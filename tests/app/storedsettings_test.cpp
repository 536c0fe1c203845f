// The settings the tool keeps between runs, read from and written to a
// private settings directory: defaults, round trip, garbage, and the line
// state built from the stored flow-control keys.
#include "app/storedsettings.h"
#include "tests/app/apptest.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

using apptest::PrivateDirTest;

namespace {

using Field = int StoredSettings::*;

// Takes settings through the store in both directions and on into the LineSettings that a port is
// opened with. Tests either write raw keys and look at what ReadStoredSettings() makes of them, or
// write a StoredSettings and inspect the keys. Bad values are dealt with while reading, whereas
// the reduction of the flow-control keys is checked on the result of LineStateFrom(). The
// fixture's private directory keeps all this away from the user's own settings.
class StoredSettingsTest : public PrivateDirTest {};

TEST_F(StoredSettingsTest, EmptyStoreGivesTheDefaults)
{
    const StoredSettings s = ReadStoredSettings();
    EXPECT_EQ(s.logLevel, 3);
    EXPECT_EQ(s.writeDelay, 20);
    EXPECT_EQ(s.numRetries, 3);
    EXPECT_EQ(s.retryDelay, 200);
    EXPECT_EQ(s.resetDelay, 40);
    EXPECT_EQ(s.comPort, "COM2");
    EXPECT_EQ(s.xonXoff, 0);
    EXPECT_EQ(s.rtsControl, 0);
    EXPECT_EQ(s.parity, 0);
    EXPECT_EQ(s.baudRate, 9600);
    EXPECT_EQ(s.byteSize, 8);
    EXPECT_EQ(s.stopBits, 0);
    EXPECT_EQ(s.view, 0);
    EXPECT_EQ(s.left, 0);
    // Unlike left, top can be absent, so a position never stored differs from a stored 0.
    EXPECT_FALSE(s.top.has_value());

    const LineSettings line = LineStateFrom(s);
    // The defaults exist twice, in the stored settings and in LineSettings itself. This holds the
    // two together: changing one alone fails here.
    EXPECT_EQ(line, LineSettings{});
}

TEST_F(StoredSettingsTest, WrittenValuesReadBackUnderTheirKeys)
{
    // Each value differs from its default, so a field that is not written or not read back shows
    // up as the default.
    StoredSettings s;
    s.logLevel = 5;
    s.writeDelay = 7;
    s.numRetries = 9;
    s.retryDelay = 150;
    s.resetDelay = 11;
    s.comPort = "/dev/ttyUSB3";
    s.xonXoff = 1;
    s.rtsControl = 2;
    s.parity = 2;
    s.baudRate = 19200;
    s.byteSize = 7;
    s.stopBits = 2;
    s.view = 2;
    s.left = -40;
    s.top = 333;
    WriteStoredSettings(s);

    // Looks at the raw keys, because a key misspelt the same way in reading and writing would
    // still pass the round trip below. Renaming a key would lose the settings users already have.
    const std::map<QString, QVariant> expected = {
        {"LogLevel", 5},     {"WriteDelay", 7}, {"NumRetries", 9}, {"RetryDelay", 150},
        {"ResetDelay", 11},  {"XonXoff", 1},    {"RtsControl", 2}, {"Parity", 2},
        {"BaudRate", 19200}, {"ByteSize", 7},   {"StopBits", 2},   {"View", 2},
        {"Left", -40},       {"Top", 333}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(apptest::StoredValue(key).toInt(), value.toInt()) << key.toStdString();
    EXPECT_EQ(apptest::StoredValue("ComPort").toString(), QString("/dev/ttyUSB3"));

    const StoredSettings back = ReadStoredSettings();
    EXPECT_EQ(back.logLevel, 5);
    EXPECT_EQ(back.writeDelay, 7);
    EXPECT_EQ(back.numRetries, 9);
    EXPECT_EQ(back.retryDelay, 150);
    EXPECT_EQ(back.resetDelay, 11);
    EXPECT_EQ(back.comPort, "/dev/ttyUSB3");
    EXPECT_EQ(back.view, 2);
    EXPECT_EQ(back.left, -40);
    EXPECT_EQ(back.top, 333);
    // The line fields are checked through LineStateFrom() instead of one by one: the stored
    // xonXoff of 1 has to come out as true, the others unchanged.
    LineSettings line;
    line.outXonXoff = true;
    line.rtsControl = 2;
    line.parity = 2;
    line.baudRate = 19200;
    line.byteSize = 7;
    line.stopBits = 2;
    EXPECT_EQ(LineStateFrom(back), line);
}

// One key with one stored value, and the field it should end up in. The member pointer lets a
// single test body check whichever int field the row names.
struct GarbageCase {
    const char* key;
    QVariant stored;
    Field field;
    int expected;
};

// Several rows share a key, so the stored value is printed too, to tell them apart in a failure.
void PrintTo(const GarbageCase& c, std::ostream* os)
{
    *os << c.key << "=" << c.stored.toString().toStdString();
}

class GarbageTest : public PrivateDirTest, public testing::WithParamInterface<GarbageCase> {};

TEST_P(GarbageTest, GivesTheDefaultOrTheNearestUsableValue)
{
    const GarbageCase& c = GetParam();
    // Only this key is stored.
    apptest::WriteStore({{QString::fromLatin1(c.key), c.stored}});
    const StoredSettings s = ReadStoredSettings();
    EXPECT_EQ(s.*(c.field), c.expected);
}

// Quantities are clamped and choices are not: 500 retries become 99, but page 9 becomes page 0,
// since a neighbouring page would be no better an answer. "99999999999" is too big for a 32-bit
// int and still gives 60000, not the default 200, so it counts as a number out of range. "1e3" and
// "20ms" do not count as numbers at all. A baud rate of 0 or below gives 9600.
INSTANTIATE_TEST_SUITE_P(Store, GarbageTest,
                         testing::Values(
                             // Text where a number belongs: the default.
                             GarbageCase{"LogLevel", "verbose", &StoredSettings::logLevel, 3},
                             GarbageCase{"WriteDelay", "20ms", &StoredSettings::writeDelay, 20},
                             GarbageCase{"NumRetries", "", &StoredSettings::numRetries, 3},
                             GarbageCase{"RetryDelay", "fast", &StoredSettings::retryDelay, 200},
                             GarbageCase{"ResetDelay", "1e3", &StoredSettings::resetDelay, 40},
                             GarbageCase{"BaudRate", "fast", &StoredSettings::baudRate, 9600},
                             GarbageCase{"View", "Monitor", &StoredSettings::view, 0},
                             GarbageCase{"Left", "left", &StoredSettings::left, 0},
                             GarbageCase{"XonXoff", "on", &StoredSettings::xonXoff, 0},
                             // Levels, retries and delays out of range: the nearest usable value.
                             GarbageCase{"LogLevel", 9, &StoredSettings::logLevel, 5},
                             GarbageCase{"LogLevel", -1, &StoredSettings::logLevel, 0},
                             GarbageCase{"NumRetries", 500, &StoredSettings::numRetries, 99},
                             GarbageCase{"NumRetries", -3, &StoredSettings::numRetries, 0},
                             GarbageCase{"WriteDelay", -20, &StoredSettings::writeDelay, 0},
                             GarbageCase{"RetryDelay", "99999999999", &StoredSettings::retryDelay,
                                         60000},
                             GarbageCase{"ResetDelay", -1, &StoredSettings::resetDelay, 0},
                             GarbageCase{"Left", "-99999999999", &StoredSettings::left, -1000000},
                             // Numbers blank-padded by hand are still numbers.
                             GarbageCase{"LogLevel", " 4 ", &StoredSettings::logLevel, 4},
                             // A page or a line setting that does not exist: the default.
                             GarbageCase{"View", 9, &StoredSettings::view, 0},
                             GarbageCase{"View", -1, &StoredSettings::view, 0},
                             GarbageCase{"Parity", 7, &StoredSettings::parity, 0},
                             GarbageCase{"ByteSize", 4, &StoredSettings::byteSize, 8},
                             GarbageCase{"ByteSize", 264, &StoredSettings::byteSize, 8},
                             GarbageCase{"StopBits", 3, &StoredSettings::stopBits, 0},
                             GarbageCase{"BaudRate", 0, &StoredSettings::baudRate, 9600},
                             GarbageCase{"BaudRate", -9600, &StoredSettings::baudRate, 9600}));

// Text leaves top without a value, where the same fault in Left gives 0. A number too large is cut
// to 1000000, and a stored 0 counts as a real position.
TEST_F(StoredSettingsTest, TopFarOffOrMissing)
{
    apptest::WriteStore({{"Top", "high"}});
    EXPECT_FALSE(ReadStoredSettings().top.has_value());
    apptest::WriteStore({{"Top", 5000000}});
    // Comparing the optional with a number also requires that it holds one.
    EXPECT_EQ(ReadStoredSettings().top, 1000000);
    apptest::WriteStore({{"Top", 0}});
    EXPECT_EQ(ReadStoredSettings().top, 0);
}

TEST_F(StoredSettingsTest, EmptyPortNameGivesTheDefaultPort)
{
    // A name made only of blanks counts as empty.
    apptest::WriteStore({{"ComPort", "  "}});
    EXPECT_EQ(ReadStoredSettings().comPort, "COM2");
    apptest::WriteStore({{"ComPort", "/dev/pts/4"}});
    EXPECT_EQ(ReadStoredSettings().comPort, "/dev/pts/4");
}

// The two stored numbers, then what the line is expected to use of them.
struct MaskCase {
    int xonXoff;
    int rtsControl;
    bool outXonXoff;
    int appliedRts;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << "XonXoff " << c.xonXoff << ", RtsControl " << c.rtsControl;
}

class MaskTest : public PrivateDirTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(MaskTest, OnlyTheLowBitsOfTheFlowControlKeysAreUsed)
{
    const MaskCase& c = GetParam();
    // Both keys are written for each row, so neither result rests on a default.
    apptest::WriteStore({{"XonXoff", c.xonXoff}, {"RtsControl", c.rtsControl}});
    const LineSettings line = LineStateFrom(ReadStoredSettings());
    EXPECT_EQ(line.outXonXoff, c.outXonXoff);
    EXPECT_EQ(line.rtsControl, c.appliedRts);
}

// XonXoff counts by its lowest bit: 2 is binary 10 and gives false, 3 is binary 11 and gives true.
// RtsControl keeps its lowest two: 7 gives 3, 6 gives 2, 5 gives 1 and 4 gives 0. With -1 all bits
// are set, hence true and 3.
INSTANTIATE_TEST_SUITE_P(Store, MaskTest,
                         testing::Values(MaskCase{0, 7, false, 3}, MaskCase{2, 0, false, 0},
                                         MaskCase{1, 1, true, 1}, MaskCase{3, 6, true, 2},
                                         MaskCase{4, 4, false, 0}, MaskCase{-1, -1, true, 3},
                                         MaskCase{INT_MAX, 5, true, 1}));

// Works on the two structs in memory, so it needs no settings directory.
TEST(LineStateTest, StoringALineStateKeepsItsFlowControlAsZeroOrOne)
{
    StoredSettings s;
    LineSettings line;
    line.outXonXoff = true;
    line.rtsControl = 3;
    line.parity = 4;
    line.baudRate = 115200;
    line.byteSize = 5;
    line.stopBits = 2;
    StoreLineState(s, line);
    // The flag is stored as exactly 1, while rtsControl keeps its full value of 3.
    EXPECT_EQ(s.xonXoff, 1);
    EXPECT_EQ(s.rtsControl, 3);
    EXPECT_EQ(s.parity, 4);
    EXPECT_EQ(s.baudRate, 115200);
    EXPECT_EQ(s.byteSize, 5);
    EXPECT_EQ(s.stopBits, 2);
    // Converting back gives an equal line state, so storing it loses none of the fields that are
    // compared.
    EXPECT_EQ(LineStateFrom(s), line);
}

} // namespace
