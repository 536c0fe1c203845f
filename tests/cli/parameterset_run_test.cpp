// backup, diff and restore through Run, in this process, against the
// simulated controller: what they print, their exit status, what reaches
// the controller, and the files refused before any port is opened.
#include "cli/run.h"
#include "link/packet.h"
#include "model/eepromcells.h"
#include "platform/cancelsource.h"
#include "sim/simcontroller.h"
#include "tests/support/scratchdir.h"
#include "tests/support/simrequests.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>

namespace {

// Gives each test its own simulated controller and an empty scratch directory. Run is called
// directly, with string streams in place of the terminal, so a test can read the exit status, the
// output and the requests the controller received.
class SetCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        // The live values are held still, so that the controller changes only through what a test
        // or a command does to it.
        sim.SetLiveValuesMoving(false);
        ASSERT_TRUE(dir.Ok());
        file = dir.File("set.json");
    }

    // Puts the simulator's port and a write delay of 0 before the given arguments. The streams are
    // emptied first, so after the call they hold the output of this run alone.
    int RunWith(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--port", sim.SlavePath(), "--write-delay", "0"});
        out.str("");
        err.str("");
        terminal.str("");
        // The :: is needed, because testing::Test has a member named Run that would hide the
        // function.
        return ::Run(args, out, err, {&terminal, &interrupted});
    }

    // Lists the EEPROM cells written, followed by the flash words, not the order in time between
    // the two. Flash words are raised by 0x10000 to keep them apart from cells: word 0x1009
    // appears as 0x11009.
    std::vector<int> Writes() const
    {
        std::vector<int> cells = RequestedAddresses(sim, OP_WRITEEEPROM);
        for (int word : RequestedAddresses(sim, OP_WRITEFLASH))
            cells.push_back(0x10000 + word);
        return cells;
    }

    // Saves the controller's present state to the file, then clears the trace, so that a later
    // look at the requests does not see the reads of the backup.
    void Backup()
    {
        ASSERT_EQ(RunWith({"backup", file}), 0) << err.str();
        sim.ClearTrace();
    }

    void Write(const std::string& path, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a command reads it. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << text;
    }

    sim::SimController sim;
    ScratchDir dir;
    // Where Backup writes. Setting up the fixture only forms the path; the file does not exist
    // until a test creates it.
    std::string file;
    std::ostringstream out;
    std::ostringstream err;
    std::ostringstream terminal;
    platform::CancelSource interrupted;
};

TEST_F(SetCommandsTest, ABackupIsEqualToItsControllerAndSaysWhatItHolds)
{
    ASSERT_EQ(RunWith({"backup", file}), 0) << err.str();
    EXPECT_EQ(out.str(), "backup written " + file + "\nmodel 0 ZL-100\ncurve Linear\n");
    EXPECT_EQ(RunWith({"diff", file}), 0) << err.str();
    EXPECT_EQ(out.str(), "no differences\n");
    EXPECT_EQ(err.str(), "");
    // Covers both runs, since the trace was not cleared in between: neither backup nor diff may
    // write.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(SetCommandsTest, ABackupOfAValueOutsideTheModelsRangeSaysRestoreWillRefuseIt)
{
    // 20 lies above this model's limit of 15. The backup still succeeds and keeps the value as it
    // is, with a warning, while restore refuses the same file with status 2.
    sim.SetEeprom(eeprom::kThrottleDownRate, 20);
    ASSERT_EQ(RunWith({"backup", file}), 0) << err.str();
    EXPECT_EQ(out.str(), "backup written " + file +
                             "\nmodel 0 ZL-100\ncurve Linear\n"
                             "warning parameters.throttle_down_rate.stored: 20 is outside 0-15: "
                             "restore will refuse this file\n");
    EXPECT_EQ(RunWith({"restore", file}), 2);
}

TEST_F(SetCommandsTest, DiffListsTheDifferencesAndEndsWithFour)
{
    Backup();
    sim.SetEeprom(eeprom::kMaxOutputCurrent, 50);
    sim.SetEeprom(eeprom::kSwitches, 3);
    // The throttle table begins at flash word 0x1000, so this alters entry 9. One entry that
    // differs is enough for the curve to be reported as Custom.
    sim.SetFlash(0x1000 + 9, 0x3400);
    EXPECT_EQ(RunWith({"diff", file}), 4) << err.str();
    EXPECT_EQ(out.str(), "differs Maximum Output Current: controller 50 %, file 80 %\n"
                         "differs High Pedal Disable: controller on, file off\n"
                         "differs Throttle Table: controller Custom (1 of 256 entries differ), "
                         "file Linear\n");

    // Cleared so that the check for flash reads below sees the second run alone. Without the table
    // two of the three differences remain, and the status is still 4.
    sim.ClearTrace();
    EXPECT_EQ(RunWith({"diff", file, "--no-table", "--json"}), 4) << err.str();
    EXPECT_TRUE(RequestedAddresses(sim, OP_READFLASH).empty());
    const nlohmann::json answer = nlohmann::json::parse(out.str());
    EXPECT_EQ(answer["equal"], false);
    EXPECT_EQ(answer["table_compared"], false);
    EXPECT_EQ(answer["differences"].size(), 2u);
    EXPECT_EQ(answer["differences"][0],
              nlohmann::json(
                  {{"what", "Maximum Output Current"}, {"controller", "50 %"}, {"file", "80 %"}}));
}

TEST_F(SetCommandsTest, ADryRunPrintsTheWritesAndSendsNone)
{
    Backup();
    sim.SetEeprom(eeprom::kThrottleDownRate, 12);
    sim.SetFlash(0x1000 + 9, 0x3400);
    sim.ClearTrace();
    EXPECT_EQ(RunWith({"restore", file, "--dry-run"}), 0) << err.str();
    // "eeprom 10 7" is the cell and the value from the file that would go into it, not the 12 the
    // controller holds now.
    EXPECT_EQ(out.str(), "would write Throttle Down Rate: eeprom 10 7\n"
                         "would write Throttle Table: 1 flash word (Custom -> Linear)\n");
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(sim.Eeprom(eeprom::kThrottleDownRate), 12);
}

TEST_F(SetCommandsTest, RestoreWritesWhatDiffersAndComparesAgain)
{
    Backup();
    sim.SetEeprom(eeprom::kThrottleDownRate, 12);
    sim.SetEeprom(eeprom::kSensorType, 2);
    EXPECT_EQ(RunWith({"restore", file}), 0) << err.str();
    EXPECT_EQ(out.str(), "written Throttle Down Rate\nwritten Throttle Sensor Type\n"
                         "no differences remain\n");
    // An exact list: the two cells that differ are written, in this order, and no equal cell or
    // flash word is touched.
    EXPECT_EQ(Writes(), (std::vector<int>{eeprom::kThrottleDownRate, eeprom::kSensorType}));
    // A separate run of diff confirms the result, so the test does not rest on restore's own
    // closing line.
    EXPECT_EQ(RunWith({"diff", file}), 0) << out.str();
}

TEST_F(SetCommandsTest, AFileOfAnotherModelIsRefusedUnlessForced)
{
    Backup();
    // Changing the model code makes the controller another model than the file's. The brake
    // current is changed too, so that a forced restore has something to write.
    sim.SetEeprom(eeprom::kModelCode, 3);
    sim.SetEeprom(eeprom::kBrakeCurrent, 10);
    sim.ClearTrace();
    EXPECT_EQ(RunWith({"restore", file}), 2);
    EXPECT_EQ(err.str(),
              "dynaskop-cli: restore FILE: model: the file is of ZL-100 (code 0), the "
              "controller is ZL-103 (code 3) (--force-model restores it all the same)\n");
    EXPECT_TRUE(Writes().empty());
    // The model stops restore but not diff, which reports it ahead of the other differences.
    EXPECT_EQ(RunWith({"diff", file}), 4);
    EXPECT_EQ(out.str(), "model differs: controller 3 ZL-103, file 0 ZL-100\n"
                         "differs Brake Current: controller 10 %, file 60 %\n");

    EXPECT_EQ(RunWith({"restore", file, "--force-model"}), 0) << err.str();
    // Even when forced, restore leaves the model code alone: the brake current is the one cell
    // written, and the controller is still a ZL-103 afterwards.
    EXPECT_EQ(Writes(), (std::vector<int>{eeprom::kBrakeCurrent}));
    EXPECT_EQ(sim.Eeprom(eeprom::kModelCode), 3);
}

TEST_F(SetCommandsTest, AControllerThatStopsAnsweringGetsItsReportAndExitOne)
{
    Backup();
    sim.SetEeprom(eeprom::kMaxOutputCurrent, 50);
    sim.SetEeprom(eeprom::kBrakeCurrent, 10);
    // Twelve reads for the comparison, the read-back of cell 4, then that
    // of cell 11: it is lost, and with one attempt that ends the restore.
    sim::SimFaults faults;
    faults.dropEveryNth = 14;
    sim.SetFaults(faults);
    // Leaving the table out keeps its flash reads from shifting the count, so that the lost
    // request is the read-back of cell 11. The brake current is then reported as not written,
    // since its value could not be confirmed.
    EXPECT_EQ(RunWith({"--retries", "1", "--retry-delay", "20", "restore", file, "--no-table"}), 1);
    EXPECT_EQ(out.str(), "written Maximum Output Current\nnot written Brake Current\n"
                         "table not compared (--no-table)\n");
    EXPECT_EQ(err.str(), "Motor controller is not responding\n");
}

TEST_F(SetCommandsTest, ABackupThatCannotReadTheControllerLeavesTheFileAsItWas)
{
    // Content that is no backup at all, so any write to the file would show.
    Write(file, "old content");
    sim::SimFaults faults;
    faults.silent = true;
    sim.SetFaults(faults);
    EXPECT_EQ(RunWith({"--retries", "1", "--retry-delay", "5", "backup", file}), 1);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "old content");
    // No second file may stay behind in the directory after the failure either.
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"set.json"}));
}

// One way to spoil a backup. The function receives the text of a good one and returns the text to
// be refused.
struct BadFileCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<std::string(const std::string& good)> text;
    std::string error; // after "dynaskop-cli: restore FILE: PATH: "
};

std::ostream& operator<<(std::ostream& os, const BadFileCase& c)
{
    return os << c.name;
}

// Adds the parameter through WithParamInterface, because the fixture already derives from
// testing::Test and TestWithParam would bring in that base a second time.
class BadFileTest : public SetCommandsTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, IsRefusedBeforeThePortIsOpened)
{
    // The good text comes from a real backup, so a case differs from a valid file in nothing but
    // its own change.
    Backup();
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string bad = dir.File("bad.json");
    Write(bad, GetParam().text(good));
    // No such port: had the file passed, the port would have failed (3).
    for (const char* command : {"restore", "diff"}) {
        // Run is called directly here, without RunWith, so the streams have to be emptied by hand
        // for the second command.
        out.str("");
        err.str("");
        EXPECT_EQ(::Run({"--port", dir.File("no-such-tty"), command, bad}, out, err, {}), 2);
        EXPECT_EQ(err.str(), std::string("dynaskop-cli: ") + command + " FILE: " + bad + ": " +
                                 GetParam().error + "\n");
    }
}

// Replaces the first occurrence. If the text is not there, find returns npos and replace throws,
// so a case fails visibly when the layout of the backup changes, instead of testing an unspoiled
// file.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

// "Huge" is valid JSON, 70000 blanks and "{}", so its 70002 bytes are refused for size alone.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    testing::Values(
        BadFileCase{"Empty", [](const std::string&) { return std::string(); }, "file: empty"},
        BadFileCase{"Huge", [](const std::string&) { return std::string(70000, ' ') + "{}"; },
                    "70002 bytes, at most 65536 expected"},
        BadFileCase{
            "FutureFormat",
            [](const std::string& g) { return Replaced(g, "\"format\": 1", "\"format\": 7"); },
            "format: version 7 is not known (1 expected)"},
        BadFileCase{"WrongType",
                    [](const std::string& g) {
                        // Puts quotes around the number, which keeps the JSON well formed and
                        // makes the type the one thing wrong.
                        return Replaced(g, "\"stored\": 80", "\"stored\": \"80\"");
                    },
                    "parameters.max_output_current.stored: an integer expected"},
        BadFileCase{"OutOfRange",
                    [](const std::string& g) {
                        // Stored value and position change together, so they still agree and the
                        // range is what fails. The search text spans two lines and includes their
                        // indentation.
                        return Replaced(g, "\"stored\": 3,\n      \"position\": 3",
                                        "\"stored\": 30,\n      \"position\": 30");
                    },
                    "parameters.throttle_up_rate.stored: 30 is outside 0-15"}),
    [](const testing::TestParamInfo<BadFileCase>& p) { return p.param.name; });

TEST_F(SetCommandsTest, TextThatIsNotJsonIsRefusedAsTheFile)
{
    const std::string bad = dir.File("bad.json");
    Write(bad, "format: 1\n");
    EXPECT_EQ(RunWith({"diff", bad}), 2);
    // Only the start is compared, because the words after the bracket give the details of why the
    // text could not be read.
    EXPECT_EQ(err.str().rfind("dynaskop-cli: diff FILE: " + bad + ": file: not JSON (", 0), 0u)
        << err.str();
    // The port is a working one here, so a count of 0 shows that the file was refused before the
    // controller was asked anything.
    EXPECT_EQ(sim.RequestCount(), 0u);
}

} // namespace
