// dynaskop-cli as a real process against dynaskop-sim on a pty: the
// commands that write, which cells they write, and what they refuse; a
// parameter set saved from one controller and restored to another.
#include "tests/cli/clirun.h"
#include "tests/cli/simserver.h"
#include "tests/support/lockedfolder.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <utility>

using namespace clitest;

namespace {

using Cell = std::pair<uint8_t, uint8_t>;

// Turns cell settings into simulator arguments: {"16=0x24", "17=1"} becomes --eeprom 16=0x24
// --eeprom 17=1. An empty list gives no arguments, so the simulator starts from its factory
// images.
std::vector<std::string> SimArgs(const std::vector<std::string>& cells)
{
    std::vector<std::string> args;
    for (const std::string& c : cells) {
        args.push_back("--eeprom");
        args.push_back(c);
    }
    return args;
}

// The address and value go in as decimal and hex but are printed in decimal: 0x55 comes out as 85.
TEST(CliSetMemory, EepromWriteIsVerifiedByReadBack)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"set-eeprom", "200", "0x55"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "eeprom 200 85\n");
    // The read-back is a read request (command 2) that also carries the value just written, so it
    // differs from a plain read of the cell. The log is compared before get-eeprom runs, because
    // requests from later runs are added to the same log.
    EXPECT_EQ(sim.Requests(),
              (std::vector<Bytes>{WriteEeprom(200, 0x55), Request(2, 200, 0, 0x55)}));
    EXPECT_EQ(RunCli(At(sim.Pty(), {"get-eeprom", "200"})).out, "eeprom 200 85\n");
}

// As for EEPROM, but with a 16-bit address and word: 0x2000 is printed as 8192 and 0xBEEF as
// 48879. Here too the read-back carries the value that was written.
TEST(CliSetMemory, FlashWriteIsVerifiedByReadBack)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"set-flash", "0x2000", "0xBEEF"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "flash 8192 48879\n");
    EXPECT_EQ(sim.Requests(),
              (std::vector<Bytes>{WriteFlash(0x2000, 0xBEEF), ReadFlash(0x2000, 0xBEEF)}));
}

// One `set` run: the cells preset in the simulator, the setting and value as typed, the exact
// output, and the writes expected in order. An empty writes list means the controller already
// holds the value, and the output then ends in "written none".
struct SetCase {
    std::vector<std::string> simCells; // --eeprom ADDR=VALUE on top of the factory images
    std::string name;
    std::string value;
    std::string out;
    std::vector<Cell> writes;
};

// Lets GoogleTest name the case in a failure message instead of dumping its bytes. It has to be in
// the namespace of SetCase to be found.
std::ostream& operator<<(std::ostream& os, const SetCase& c)
{
    return os << c.name << ' ' << c.value;
}

class CliSet : public testing::TestWithParam<SetCase> {};

// Compares the writes in the simulator's log with the case's list, order included, then checks
// that a read-back stands directly behind each write. A cell written without need fails the test
// as surely as one left out.
TEST_P(CliSet, WritesOnlyTheCellsThatChange)
{
    const SetCase& c = GetParam();
    SimServer sim(SimArgs(c.simCells));
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"set", c.name, c.value}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out);

    std::vector<Bytes> expected;
    for (const auto& [cell, value] : c.writes)
        expected.push_back(WriteEeprom(cell, value));
    // Keeps one copy of the log, so that the list of writes and the read-back check look at the
    // same requests.
    const std::vector<Bytes> requests = sim.Requests();
    EXPECT_EQ(Writes(requests), expected);
    // Every write is followed by its read-back.
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (requests[i][1] == 3) {
            // A write that is the last request has no read-back. The assertion ends the test
            // there, before requests[i + 1] is read past the end.
            ASSERT_LT(i + 1, requests.size());
            EXPECT_EQ(requests[i + 1], Request(2, requests[i][2], 0, requests[i][4]));
        }
}

// A threshold count takes two cells, low byte first, and a cell is written only if its byte
// changes. 40.0 V is count 390, 0x186, so cell 7 gets 0x86 and cell 8 gets 1. 30.0 V on the ZL-108
// is 292, 0x124; cell 17 already holds 1, so only cell 16 is written. In cell 5, bit 1 is Plug
// Brake and bit 0 High Pedal Disable: the factory value 2 becomes 3 when High Pedal Disable goes
// on, and 3 becomes 1 when Plug Brake goes off.
INSTANTIATE_TEST_SUITE_P(
    Parameters, CliSet,
    testing::Values(
        SetCase{{}, "throttle-up", "4", "throttle-up 4 4\nwritten 9\n", {{9, 4}}},
        SetCase{{}, "throttle-down", "0xF", "throttle-down 15 15\nwritten 10\n", {{10, 15}}},
        SetCase{{}, "max-current", "80", "max-current 80 80 %\nwritten none\n", {}},
        SetCase{{}, "brake-current", "100", "brake-current 100 100 %\nwritten 11\n", {{11, 100}}},
        SetCase{{}, "under-voltage", "17.0", "under-voltage 166 17.0 Volts\nwritten none\n", {}},
        // 18.0 V is position 19 (17.95 V), count 175: the high cell stays 0.
        SetCase{{}, "under-voltage", "18", "under-voltage 175 18.0 Volts\nwritten 7\n", {{7, 175}}},
        SetCase{{},
                "under-voltage",
                "40.0",
                "under-voltage 390 40.0 Volts\nwritten 7 8\n",
                {{7, 0x86}, {8, 1}}},
        SetCase{{},
                "over-voltage",
                "60.0",
                "over-voltage 584 60.0 Volts\nwritten 16 17\n",
                {{16, 0x48}, {17, 2}}},
        SetCase{{}, "plug-brake", "off", "plug-brake off\nwritten 5\n", {{5, 0}}},
        SetCase{{}, "plug-brake", "on", "plug-brake on\nwritten none\n", {}},
        SetCase{{}, "high-pedal-disable", "on", "high-pedal-disable on\nwritten 5\n", {{5, 3}}},
        // Bits 2-7 are not the tool's: a write of the byte clears them.
        SetCase{{"5=7"}, "plug-brake", "on", "plug-brake on\nwritten 5\n", {{5, 3}}},
        // High Pedal Disable cannot change here, but keeps its bit as read.
        SetCase{{"23=0", "5=3"}, "plug-brake", "off", "plug-brake off\nwritten 5\n", {{5, 1}}},
        // ZL-108: 8.5-16.0 V under, 15.0-30.0 V over.
        SetCase{{"127=8"},
                "under-voltage",
                "8.5",
                "under-voltage 83 8.5 Volts\nwritten 7\n",
                {{7, 83}}},
        SetCase{{"127=8"},
                "over-voltage",
                "30.0",
                "over-voltage 292 30.0 Volts\nwritten 16\n",
                {{16, 0x24}}}));

// One command that must be refused. All messageParts have to appear in the single error line, in
// any order, while requests is the complete log in exact order.
struct RefusalCase {
    std::vector<std::string> simCells;
    std::vector<std::string> args;
    std::vector<std::string> messageParts;
    std::vector<Bytes> requests; // the reads that found the refusal out
};

// Prints the command line of the case, so that a failure shows which command was not refused as
// expected.
std::ostream& operator<<(std::ostream& os, const RefusalCase& c)
{
    for (const std::string& a : c.args)
        os << a << ' ';
    return os;
}

class CliRefusal : public testing::TestWithParam<RefusalCase> {};

// A refusal is exit code 2, nothing on stdout and one line on stderr. Comparing the whole log with
// the expected reads also proves that no write went out, since a write would be an extra entry.
TEST_P(CliRefusal, RefusesBeforeAnyWrite)
{
    const RefusalCase& c = GetParam();
    SimServer sim(SimArgs(c.simCells));
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), c.args));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    for (const std::string& part : c.messageParts)
        EXPECT_NE(r.err.find(part), std::string::npos) << r.err << " lacks " << part;
    EXPECT_EQ(sim.Requests(), c.requests);
}

// Over voltage at 30.0 V (count 292), or under voltage at 40.0 V (count 390).
const std::vector<std::string> kOverAt30 = {"16=0x24", "17=1"};
// The count is split as the controller stores it: 390 is 0x186, so 0x86 goes in cell 7 and 1 in
// cell 8. In the same way 292 is 0x124, for cells 16 and 17.
const std::vector<std::string> kUnderAt40 = {"7=0x86", "8=1"};

// A value outside the model's range is refused after the read of cell 127 alone. A value inside it
// is then checked against the other threshold, which takes four more reads: first the pair being
// set, then the opposite pair. The range in the message is narrowed to match, so with over voltage
// at 30.0 V, under voltage may go from 16.0 to 30.0 instead of 40.0. With cell 23 at 0, one read
// is enough to refuse, and throttle-write stops before it reads the table.
INSTANTIATE_TEST_SUITE_P(
    ModelAndThresholds, CliRefusal,
    testing::Values(RefusalCase{{},
                                {"set", "under-voltage", "45.0"},
                                {"set under-voltage", "16.0-40.0", "ZL-100"},
                                {ReadEeprom(127)}},
                    RefusalCase{{"127=8"},
                                {"set", "under-voltage", "17.0"},
                                {"set under-voltage", "8.5-16.0", "ZL-108"},
                                {ReadEeprom(127)}},
                    RefusalCase{{"127=8"},
                                {"set", "over-voltage", "50"},
                                {"set over-voltage", "15.0-30.0", "ZL-108"},
                                {ReadEeprom(127)}},
                    RefusalCase{kOverAt30,
                                {"set", "under-voltage", "30.1"},
                                {"set under-voltage", "above over-voltage 30.0", "16.0-30.0"},
                                {ReadEeprom(127), ReadEeprom(7), ReadEeprom(8), ReadEeprom(16),
                                 ReadEeprom(17)}},
                    RefusalCase{kUnderAt40,
                                {"set", "over-voltage", "39.9"},
                                {"set over-voltage", "below under-voltage 40.0", "40.0-60.0"},
                                {ReadEeprom(127), ReadEeprom(16), ReadEeprom(17), ReadEeprom(7),
                                 ReadEeprom(8)}},
                    RefusalCase{{"23=0"},
                                {"set", "high-pedal-disable", "on"},
                                {"set high-pedal-disable", "EEPROM 23"},
                                {ReadEeprom(23)}},
                    RefusalCase{{"23=0"},
                                {"throttle-write", "Linear", "--sensor", "0-5V"},
                                {"--sensor", "EEPROM 23"},
                                {ReadEeprom(23)}}));

// Equal tenths agree: the edge of each refusal above is accepted.
TEST(CliSet, ThresholdsMayShowTheSameTenth)
{
    SimServer overAt30(SimArgs(kOverAt30));
    ASSERT_TRUE(overAt30.Ok());
    const CliResult under = RunCli(At(overAt30.Pty(), {"set", "under-voltage", "30.0"}));
    EXPECT_EQ(under.exitCode, 0) << under.err;
    // Under voltage goes from the factory count 166, high byte 0, to 292, which is 0x124, so both
    // of its cells change.
    EXPECT_EQ(under.out, "under-voltage 292 30.0 Volts\nwritten 7 8\n");

    SimServer underAt40(SimArgs(kUnderAt40));
    ASSERT_TRUE(underAt40.Ok());
    const CliResult over = RunCli(At(underAt40.Pty(), {"set", "over-voltage", "40.0"}));
    EXPECT_EQ(over.exitCode, 0) << over.err;
    // 40.0 V is count 389 for over voltage but 390 for under voltage. The new count is thus one
    // below the stored one and still accepted, because the limits are compared as the tenths shown
    // and not as counts. 389 is 0x185 and cell 17 already holds 1, so only cell 16 is written.
    EXPECT_EQ(over.out, "over-voltage 389 40.0 Volts\nwritten 16\n");
}

// The controller's table as `throttle --table` prints it.
std::vector<int> TableOf(SimServer& sim)
{
    // Runs the program once, which adds its reads to the simulator's log; callers that look at the
    // log must allow for that.
    const CliResult r = RunCli(At(sim.Pty(), {"throttle", "--table"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<int> values;
    std::istringstream lines(r.out);
    std::string word;
    int index = 0;
    int value = 0;
    // Skips all words until "entry", then takes the two numbers behind it. The index is read only
    // to get past it, so the values stand in the order printed. A number that cannot be parsed
    // ends the loop, and the size check below then fails.
    while (lines >> word)
        if (word == "entry" && lines >> index >> value)
            values.push_back(value);
    EXPECT_EQ(values.size(), 256u) << r.out;
    return values;
}

// The entries where the two tables differ, as the words written to them.
std::vector<Bytes> WritesBetween(const std::vector<int>& from, const std::vector<int>& to)
{
    // Entry i is the FLASH word 0x1000 + i, and its value is stored as 0x3400 + value. If entry 2
    // goes from 11 to 12, the result is a write of 0x340C to 0x1002. The writes come in ascending
    // order of address, which the callers compare as well.
    std::vector<Bytes> writes;
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i] != to[i])
            writes.push_back(WriteFlash(static_cast<uint16_t>(0x1000 + i),
                                        static_cast<uint16_t>(0x3400 + to[i])));
    return writes;
}

// The expected writes are worked out from the table read before and after the run, so they show
// that no entry was written needlessly or twice. They cannot show that the new table is the right
// curve; the two fixed words and the final `throttle` run do that.
TEST(CliThrottleWrite, WritesOnlyTheEntriesOfSCurveThatDifferAndThrottleThenRecognisesIt)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const std::vector<int> before = TableOf(sim);
    const CliResult w = RunCli(At(sim.Pty(), {"--write-delay", "0", "throttle-write", "SCurve"}));
    EXPECT_EQ(w.exitCode, 0) << w.err;
    const std::vector<Bytes> writes = Writes(sim.Requests());
    const std::vector<int> after = TableOf(sim);
    EXPECT_EQ(writes, WritesBetween(before, after));
    // The controller held Linear, which shares some entries with SCurve
    // (0, 1 and 255 among them).
    ASSERT_LT(writes.size(), 256u);
    // Also guards writes[0] and writes[1] below, which need at least two writes.
    ASSERT_GT(writes.size(), 200u);
    EXPECT_EQ(w.out,
              "curve SCurve\nwritten " + std::to_string(writes.size()) + " of 256 entries\n");
    // SCurve starts 0, 10, 12, 14, Linear 0, 10, 11, 12; the word is
    // 0x3400 + value.
    EXPECT_EQ(writes[0], WriteFlash(0x1002, 0x340C));
    // Entries 0 and 1 are equal in both curves, so the first writes are for entries 2 and 3: 12 is
    // 0x0C and 14 is 0x0E.
    EXPECT_EQ(writes[1], WriteFlash(0x1003, 0x340E));

    const CliResult r = RunCli(At(sim.Pty(), {"throttle"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // No --sensor was given, so the sensor line still shows the factory setting beside the new
    // curve.
    EXPECT_EQ(r.out, "sensor 255 0-5k\ncurve SCurve\n");
}

// The factory table is Linear, so comparing the entries finds nothing to write. The run still
// succeeds and reports the curve with a count of 0.
TEST(CliThrottleWrite, TheCurveAlreadyStoredTakesNoWrite)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult w = RunCli(At(sim.Pty(), {"--write-delay", "0", "throttle-write", "Linear"}));
    EXPECT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(w.out, "curve Linear\nwritten 0 of 256 entries\n");
    EXPECT_TRUE(Writes(sim.Requests()).empty());
}

TEST(CliThrottleWrite, SensorTypeIsWrittenAfterTheTable)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const std::vector<int> before = TableOf(sim);
    // The log already holds the reads made by TableOf. Its size now is the index of the first
    // request that throttle-write will send.
    const std::size_t reads = sim.Requests().size();
    const CliResult w = RunCli(
        At(sim.Pty(), {"--write-delay", "0", "throttle-write", "inductive", "--sensor", "0-5V"}));
    EXPECT_EQ(w.exitCode, 0) << w.err;
    const std::vector<Bytes> requests = sim.Requests();
    ASSERT_GT(requests.size(), reads);
    // Cell 23 decides whether the sensor type can be set, so it is read first. Were it read after
    // the table, a refusal would leave the new curve already written.
    EXPECT_EQ(requests[reads], ReadEeprom(23));
    // The log was copied before this second TableOf call, so the reads made here are not in
    // requests.
    std::vector<Bytes> expected = WritesBetween(before, TableOf(sim));
    // With no table writes, the order of table and sensor type would not be tested at all.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(w.out, "sensor 1 0-5V\ncurve Inductive\nwritten " + std::to_string(expected.size()) +
                         " of 256 entries\n");
    // Added only after the output was checked, because the sensor cell does not count among the
    // entries written. As the last element it also fixes the order: table first, then cell 22.
    expected.push_back(WriteEeprom(22, 1));
    EXPECT_EQ(Writes(requests), expected);
    EXPECT_EQ(RunCli(At(sim.Pty(), {"throttle"})).out, "sensor 1 0-5V\ncurve Inductive\n");
}

TEST(CliExportErrors, WritesTheNinetyFiveCharacterLine)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("errors.txt");
    const CliResult r = RunCli(At(sim.Pty(), {"export-errors", path}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "export written " + path + "\n");

    // The factory ring: 02 02 08 01 10 in cells 93-97, position 97, the rest 0.
    std::string expected = "10,01,08,02,02";
    // 5 cells are given above and 27 follow, 32 in all. 32 entries of two characters and 31 commas
    // make 64 + 31 = 95 characters.
    for (int i = 0; i < 27; ++i)
        expected += ",00";
    EXPECT_EQ(ScratchDir::Read(path), expected);
    EXPECT_EQ(expected.size(), 95u);

    // Cell 125 holds the position in the ring, which is cells 93 to 124. Reading starts at that
    // position and goes down to 93, then continues from 124 down to the cell above the position: 5
    // + 27 reads for position 97.
    std::vector<Bytes> reads = {ReadEeprom(125)};
    for (int cell : {97, 96, 95, 94, 93})
        reads.push_back(ReadEeprom(static_cast<uint8_t>(cell)));
    for (int cell = 124; cell > 97; --cell)
        reads.push_back(ReadEeprom(static_cast<uint8_t>(cell)));
    EXPECT_EQ(sim.Requests(), reads);
}

// Position 0 is not one of the cells 93 to 124, so there is no place to start from. The run still
// ends with 0, and the file is emptied so that an earlier export is not mistaken for this one.
TEST(CliExportErrors, PositionOutsideTheRingLeavesTheFileEmpty)
{
    SimServer sim({"--eeprom", "125=0"});
    ASSERT_TRUE(sim.Ok());
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("errors.txt");
    {
        // The inner scope closes the stream, so the old content is on disk before the program
        // opens the file.
        std::ofstream old(path);
        old << "old content";
    }
    const CliResult r = RunCli(At(sim.Pty(), {"export-errors", path}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "export empty " + path + "\n");
    EXPECT_EQ(ScratchDir::Read(path), "");
}

TEST(CliExportErrors, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    SimServer sim({"--eeprom", "125=93"});
    ASSERT_TRUE(sim.Ok());
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("errors.txt");
    {
        // The file has to exist before the folder is locked, since nothing new can be created in
        // it afterwards.
        std::ofstream old(path);
        old << "old content";
    }
    // Takes away the way of writing a new file beside the old one, so the export has to go into
    // the existing file.
    LockedFolder locked(dir.Path());
    if (!locked.Ok())
        GTEST_SKIP() << "no way to lock a folder here";
    const CliResult r = RunCli(At(sim.Pty(), {"export-errors", path}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "export written " + path + "\n");
    // Position 93 is the lowest cell of the ring. The export therefore starts with its 02 and goes
    // round at once to cell 124, which holds 00.
    EXPECT_EQ(ScratchDir::Read(path).substr(0, 6), "02,00,");
    EXPECT_EQ(ScratchDir::Read(path).size(), 95u);
    locked.Unlock();
    // One entry means that no temporary file was left beside the export.
    EXPECT_EQ(dir.Entries().size(), 1u);
}

// Files are written where the technician says, whatever script their names
// are in; on Windows also with either separator.
TEST(CliFileNames, NamesInAnyScriptAreWrittenWhereSaid)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // The literal is split after \xBC because a hex escape takes all hex digits that follow, and
    // the "f" of "fstand" would be read as one.
    const std::string folder = dir.File("Pr\xC3\xBC"
                                        "fstand \xCE\xA9 \xE6\x97\xA5"); // "Prüfstand Ω 日"
    ASSERT_TRUE(std::filesystem::create_directory(ScratchDir::Utf8Path(folder)));

    const std::string errors = folder + "/Fehler-\xC3\xA4\xC3\xB6.txt"; // "Fehler-äö.txt"
    const CliResult exported = RunCli(At(sim.Pty(), {"export-errors", errors}));
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "export written " + errors + "\n");
    EXPECT_EQ(ScratchDir::Read(errors).size(), 95u);

    // Windows takes a backslash as a separator too; on Linux it is part of a name.
    const std::string separator = UnderWine() ? "\\" : "/";
    const std::string set = folder + separator + "S\xC3\xA4tze.json"; // "Sätze.json"
    const CliResult backup = RunCli(At(sim.Pty(), {"backup", set}));
    EXPECT_EQ(backup.exitCode, 0) << backup.err;
    // Reads the set back under the same name, so the name must lead to the same file for reading
    // as for writing.
    EXPECT_EQ(RunCli(At(sim.Pty(), {"diff", set})).exitCode, 0);
    // Only the folder itself is at the top level. A name converted wrongly, or a backslash kept as
    // part of a name, would show up here as a second entry.
    EXPECT_EQ(dir.Entries().size(), 1u);
    // Reads the file through "/", whichever separator it was written with, to show that it is
    // inside the folder.
    EXPECT_NE(ScratchDir::Read(folder + "/S\xC3\xA4tze.json").find("\"format\""),
              std::string::npos);
}

// A network path whose server is not there: a local failure that names the
// path, before the controller is read.
TEST(CliFileNames, UncPathToAMissingServerIsALocalFailure)
{
    if (!UnderWine())
        GTEST_SKIP() << "a UNC path is a Windows name; on Linux it is a file name with backslashes";
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const std::string path = "\\\\dynaskop-no-such-server\\share\\errors.txt";
    const CliResult r = RunCli(At(sim.Pty(), {"export-errors", path}));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "dynaskop-cli: export-errors FILE: cannot create " + path +
                         ": No such file or directory\n");
    // The empty log shows that the output file is tried first, so a bad path costs no reads from
    // the controller.
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{});
}

TEST(CliReset, SendsTheResetRequest)
{
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    const CliResult r = RunCli(At(sim.Pty(), {"reset"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "reset sent\n");
    // Waits for the request instead of taking the log as it is, because "reset sent" reports only
    // the sending and the simulator may log it a little later.
    EXPECT_EQ(sim.WaitForRequests(1, 5000), std::vector<Bytes>{Request(5, 0)});
}

} // namespace

// Takes a parameter set through its whole round: saved from one simulator, compared with a second
// that differs in one cell, restored to it and compared again. The file is in dir, outside the
// inner scope, so it outlives the first simulator.
TEST(CliParameterSet, BackupDiffAndRestoreAsAProgram)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string file = dir.File("zl100.json");
    {
        SimServer source;
        ASSERT_TRUE(source.Ok());
        const CliResult backup = RunCli(At(source.Pty(), {"backup", file}));
        ASSERT_EQ(backup.exitCode, 0) << backup.err;
        EXPECT_EQ(RunCli(At(source.Pty(), {"diff", file})).exitCode, 0);
    }

    // Another controller, its Brake Current at 10 % instead of 60 %.
    SimServer target(SimArgs({"11=10"}));
    ASSERT_TRUE(target.Ok());
    const CliResult diff = RunCli(At(target.Pty(), {"diff", file, "--no-table"}));
    // Exit code 4 means that the comparison worked and found differences, unlike 2 for a refusal
    // and 3 for a local failure.
    EXPECT_EQ(diff.exitCode, 4) << diff.err;
    EXPECT_EQ(diff.out, "differs Brake Current: controller 10 %, file 60 %\n"
                        "table not compared (--no-table)\n");

    const CliResult dry = RunCli(At(target.Pty(), {"restore", file, "--dry-run"}));
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, "would write Brake Current: eeprom 11 60\n");
    // The log covers the diff run as well, so neither of the two wrote anything.
    EXPECT_TRUE(Writes(target.Requests()).empty());

    const CliResult restore = RunCli(At(target.Pty(), {"--write-delay", "0", "restore", file}));
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(restore.out, "written Brake Current\nno differences remain\n");
    // Still the log since the start: of the whole set, only the differing cell 11 was written.
    EXPECT_EQ(Writes(target.Requests()), (std::vector<Bytes>{WriteEeprom(11, 60)}));
    // Run without --no-table this time, so the throttle table has to agree too.
    EXPECT_EQ(RunCli(At(target.Pty(), {"diff", file})).exitCode, 0);
}
