/*
 * Runs whole firmware upgrades over the link against the simulated controller, with a scripted
 * face in place of the person at the tool. A test prepares a hex file, controller cells, faults or
 * face hooks, calls Upgrade, and then compares the report with what the face saw, the log, the
 * request trace and the simulated memory. A run from the program points the start-address cell at
 * the bootloader, resets, writes the file's words, points the cell back at the program and resets
 * again. Because the cell changes back last, a run cut short midway leaves the bootloader in
 * charge, and several tests prove this by finishing with a second upgrade.
 */
#include "upgrade/upgradeprocedure.h"

#include "model/parametersetfile.h"
#include "model/progresssink.h"
#include "sim/controllercells.h"
#include "tests/support/scratchdir.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"
#include "tests/upgrade/upgradetestsupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Compared with byte 1 of a traced request, which holds the operation.
constexpr uint8_t kOpReadRam = 4;
constexpr uint8_t kOpWriteFlash = 1;
constexpr uint8_t kOpReset = 5;

// What the person at the tool saw, in order, and the progress as a list.
class RecordingFace : public UpgradeFace, public ProgressSink {
public:
    // The answer ChooseFile gives; no value stands for a person who closes the chooser without
    // picking a file.
    std::optional<std::string> path;
    std::vector<std::string> seen;     // "begin ...", "end", "failed box", ...
    std::vector<std::string> messages; // the progress line's texts
    // Zero means that the pass is not cancelled.
    int cancelAtWriteLine = 0;         // Cancel after this many lines of the pass
    // Called at each progress point of the writing pass with its line.
    std::function<void(int)> onWriteLine;
    // Called at each progress point of the check.
    std::function<void()> onCheckLine;

    std::optional<std::string> ChooseFile() override
    {
        seen.push_back("choose");
        return path;
    }
    // The face is its own progress sink, so the positions and messages of the run come back to
    // this object. The first message is stored here as well, because SetPos looks at
    // messages.back() and needs at least one.
    ProgressSink& BeginProgress(const std::string& message, int lower, int upper) override
    {
        seen.push_back("begin " + message + " " + std::to_string(lower) + ".." +
                       std::to_string(upper));
        messages.push_back(message);
        return *this;
    }
    void EndProgress() override { seen.push_back("end"); }
    void ShowFileError(const std::string& text) override { seen.push_back("file error " + text); }
    void ShowNotResponding() override { seen.push_back("not responding box"); }
    void ShowUpgradeFailed() override { seen.push_back("failed box"); }
    void Tell(const std::string& text) override { seen.push_back("tell " + text); }

    void SetMessage(const std::string& text) override { messages.push_back(text); }
    void SetRange(int, int) override {}
    // The last message decides which phase a position belongs to. Only the exact text of the
    // writing pass counts as writing; a position under another message goes to onCheckLine. A
    // changed wording would therefore silence onWriteLine and cancelAtWriteLine.
    void SetPos(int) override
    {
        if (messages.back() != "Writing FLASH memory...") {
            if (onCheckLine)
                onCheckLine();
            return;
        }
        // The first call only resets the bar, so after the increment m_writeLine is one more than
        // the line. With cancelAtWriteLine at 2, the third call makes it 3, and 3 - 1 = 2 sets the
        // cancel.
        if (m_writeLine++ == 0)
            return; // the pass starts with the bar back at 0
        if (onWriteLine)
            onWriteLine(m_writeLine - 1);
        if (cancelAtWriteLine > 0 && m_writeLine - 1 >= cancelAtWriteLine)
            m_cancelled = true;
    }
    // Once set, the cancel stays set for the life of the face, so another run needs a new one.
    bool IsCancelled() override { return m_cancelled; }
    void Cancel() { m_cancelled = true; }

private:
    int m_writeLine = 0;
    bool m_cancelled = false;
};

// Four records of four words each from FLASH word 0x100 on, and the end.
std::string ProgramFile(int firstWord = 0x100, int records = 4)
{
    return HexProgram(
        records,
        [](int r) {
            // The bytes climb in steps of 17 modulo 256: record 0 starts 0, 17, 34 and record 2
            // starts at 16 * 17 = 272, kept as 16. All 32 bytes of the default file differ, so a
            // swapped or misplaced word shows.
            std::vector<int> data;
            for (int i = 0; i < 8; ++i)
                data.push_back((r * 8 + i) * 17 & 0xFF);
            return data;
        },
        firstWord, "\r\n");
}

// The words a ProgramFile puts into FLASH.
std::vector<std::pair<int, int>> ProgramWords(int firstWord = 0x100, int records = 4)
{
    // Has to follow the formula in ProgramFile. Each pair of bytes makes a word, low byte first,
    // and eight bytes make four addresses. The first pair, 0 and 17, gives 17 * 256 = 4352 at word
    // 0x100; the last of the default 16 words is at 0x10F.
    std::vector<std::pair<int, int>> words;
    for (int r = 0; r < records; ++r)
        for (int w = 0; w < 4; ++w) {
            const int low = (r * 8 + 2 * w) * 17 & 0xFF;
            const int high = (r * 8 + 2 * w + 1) * 17 & 0xFF;
            words.emplace_back(firstWord + 4 * r + w, low | high << 8);
        }
    return words;
}

class UpgradeSimTest : public SimLinkTest {
protected:
    // Leaves a good upgrade ready to run, so that a test changes only what it is about. The backup
    // folder is named but not created, which lets a test see whether a run made it.
    void SetUp() override
    {
        SimLinkTest::SetUp();
        ASSERT_TRUE(dir.Ok());
        options.backupDirectory = dir.File("Logs");
        face.path = Write("program.hex", ProgramFile());
    }

    // Binary mode keeps line ends and zero bytes as given. The stream is a temporary that closes
    // at the end of its statement, so the file is complete on return. An existing file of that
    // name is replaced.
    std::string Write(const std::string& name, const std::string& content)
    {
        std::ofstream(dir.File(name), std::ios::binary) << content;
        return dir.File(name);
    }

    // Trace and log are emptied first, so the counts and lines checked afterwards belong to this
    // run, also when it is the second in a test.
    UpgradeReport Upgrade()
    {
        sim.ClearTrace();
        log.Clear();
        return RunUpgrade(link, face, options);
    }

    // The FLASH writes in the order they reached the controller, as
    // "address=value".
    std::vector<std::string> FlashWrites() const
    {
        // Address and value each take two bytes of the request, low byte first: bytes 2 and 3,
        // then 4 and 5. Repeated writes are kept, so the list also shows a word written twice.
        std::vector<std::string> writes;
        for (const sim::TraceEntry& e : sim.Trace())
            if (e.kind == sim::TraceEntry::Kind::Request && e.bytes[1] == kOpWriteFlash)
                writes.push_back(std::to_string(e.bytes[2] | e.bytes[3] << 8) + "=" +
                                 std::to_string(e.bytes[4] | e.bytes[5] << 8));
        return writes;
    }

    // Position of the first request with the op in the trace, or -1.
    std::size_t RequestsWithOp(uint8_t op) const { return RequestedAddresses(sim, op).size(); }

    bool LogHas(const std::string& line) const { return log.Count(line) > 0; }

    // Knows only the default ProgramFile, words 0x100 to 0x10F; a test with other contents has to
    // check its own.
    void ExpectProgramWordsInFlash() const
    {
        for (const auto& [address, value] : ProgramWords())
            EXPECT_EQ(sim.Flash(static_cast<uint16_t>(address)), value) << address;
    }

    // Both are needed: the FLASH cell says what a reset will start, the RAM mode what is running
    // now. After a reset that did not go out, the two can disagree.
    void ExpectRunningProgram() const
    {
        EXPECT_EQ(sim.Flash(sim::cells::kStartAddressCell), sim::cells::kStartProgram);
        EXPECT_EQ(sim.Ram(sim::cells::kMode), sim::cells::kModeProgram);
    }

    // A second upgrade of the same file, by a fresh face, after the first
    // was cut short: it finishes, the program written and running. Whether
    // it found the bootloader is the caller's to check.
    UpgradeReport UpgradeAgainAndFinish()
    {
        // A new face drops the cancel, the line count and the hooks of the first run, which would
        // otherwise stop this one again. Faults on the simulator are not cleared here; the caller
        // has to do that first.
        face = RecordingFace();
        face.path = dir.File("program.hex");
        const UpgradeReport report = Upgrade();
        EXPECT_EQ(report.outcome, UpgradeOutcome::Succeeded);
        ExpectProgramWordsInFlash();
        ExpectRunningProgram();
        return report;
    }

    // Sets the start address and the running mode together, the state that a controller is in
    // after a reset into its bootloader.
    void PutInBootloader()
    {
        sim.SetFlash(sim::cells::kStartAddressCell, sim::cells::kStartBootloader);
        sim.SetRam(sim::cells::kMode, sim::cells::kModeBootloader);
    }

    ScratchDir dir;
    RecordingFace face;
    UpgradeOptions options;
};

TEST_F(UpgradeSimTest, FromTheProgramItSavesTheParametersEntersTheBootloaderWritesAndStartsAgain)
{
    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::Succeeded);
    EXPECT_TRUE(report.resultFlag);
    EXPECT_FALSE(report.startedInBootloader);
    EXPECT_EQ(report.wordsWritten, 16);
    ExpectProgramWordsInFlash();
    ExpectRunningProgram();
    // The start-address cell first and last, the file's words between,
    // one reset after each.
    const std::vector<std::string> writes = FlashWrites();
    ASSERT_EQ(writes.size(), 18u);
    // Address 2 is the start-address cell: 10752 points it at the bootloader before a program word
    // is touched, and 10755 points it at the program once all 16 are in. Any other order could
    // leave a half-written program to be started.
    EXPECT_EQ(writes.front(), "2=10752");
    EXPECT_EQ(writes.back(), "2=10755");
    // RequestsWithOp returns how many such requests the trace holds: here one reset into the
    // bootloader and one into the new program.
    EXPECT_EQ(RequestsWithOp(kOpReset), 2u);

    // The progress range runs to the size of the file in bytes. The backup is told while the
    // progress is still open, and a success ends with no box.
    EXPECT_THAT(face.seen, ElementsAre("choose",
                                       "begin Verifying Upgrade File... 0.." +
                                           std::to_string(ProgramFile().size()),
                                       "tell Parameters saved to " + report.backupPath, "end"));
    EXPECT_THAT(face.messages,
                ElementsAre("Verifying Upgrade File...", "Saving the controller's parameters...",
                            "Writing FLASH memory..."));
    EXPECT_TRUE(LogHas("Upgrading"));
    EXPECT_TRUE(LogHas("File verified"));
    EXPECT_TRUE(LogHas("Upgrade successful"));
    EXPECT_FALSE(LogHas("Upgrade failed"));

    // The backup is a parameter set of this controller, throttle table included.
    EXPECT_EQ(std::filesystem::path(report.backupPath).parent_path(), options.backupDirectory);
    // Reading the backup through the normal parser shows that it can be restored, not just that a
    // file exists.
    const ParameterSetParse backup = ReadParameterSetFile(report.backupPath);
    ASSERT_TRUE(backup.set) << backup.error;
    EXPECT_EQ(backup.set->modelCode, sim.Eeprom(sim::cells::kModelCode));
    EXPECT_TRUE(backup.set->table.has_value());
}

TEST_F(UpgradeSimTest, AControllerInItsBootloaderIsWrittenAtOnceWithoutResetOrBackup)
{
    PutInBootloader();

    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::Succeeded);
    EXPECT_TRUE(report.startedInBootloader);
    EXPECT_TRUE(report.backupPath.empty());
    ExpectProgramWordsInFlash();
    ExpectRunningProgram();
    // The first write is already the file's first word, 256=4352: the start address points at the
    // bootloader and need not be changed first.
    EXPECT_EQ(FlashWrites().front(), "256=" + std::to_string(ProgramWords().front().second));
    // The single reset is the one that starts the new program.
    EXPECT_EQ(RequestsWithOp(kOpReset), 1u);
    EXPECT_THAT(face.seen,
                testing::Contains("tell controller is in its bootloader: writing without reset"));
    EXPECT_FALSE(std::filesystem::exists(options.backupDirectory));
}

TEST_F(UpgradeSimTest, FileWord2IsSkippedInThePassAndTheStartAddressWrittenLast)
{
    // Words 0-3, the third being the start-address cell, then the rest.
    face.path = Write("with-word2.hex",
                      HexRecord(0, 0, {1, 0, 2, 0, 0x34, 0x12, 4, 0}) + "\n" + ProgramFile());

    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::Succeeded);
    const std::vector<std::string> writes = FlashWrites();
    // Taking four elements needs at least four writes in the list; a run that stopped sooner would
    // go past its end.
    EXPECT_THAT(std::vector<std::string>(writes.begin(), writes.begin() + 4),
                ElementsAre("2=10752", "0=1", "1=2", "3=4"));
    // 4660 is the file's 0x1234 for word 2. Written during the pass, it would replace the
    // bootloader's start address while the program is still incomplete.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "2=4660"), 0);
    EXPECT_EQ(writes.back(), "2=10755");
    // The 16 words of ProgramFile and three of the four in the extra record; the skipped word does
    // not count.
    EXPECT_EQ(report.wordsWritten, 19);
    EXPECT_TRUE(LogHas("Word 2 (0x1234) skipped: the start address is written last"));
    ExpectRunningProgram();
}

TEST_F(UpgradeSimTest, ACancelledPassLeavesTheBootloaderAndASecondUpgradeFinishes)
{
    face.cancelAtWriteLine = 2;

    UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::Cancelled);
    EXPECT_FALSE(report.resultFlag);
    // Two lines of four words each were written before the cancel took effect.
    EXPECT_EQ(report.wordsWritten, 8);
    EXPECT_EQ(face.seen.back(), "failed box");
    EXPECT_TRUE(LogHas("Upgrade failed"));
    EXPECT_EQ(sim.Flash(sim::cells::kStartAddressCell), sim::cells::kStartBootloader);
    EXPECT_EQ(sim.Ram(sim::cells::kMode), sim::cells::kModeBootloader);

    report = UpgradeAgainAndFinish();

    EXPECT_TRUE(report.startedInBootloader);
    // Only the closing reset: the second run finds the bootloader and need not enter it.
    EXPECT_EQ(RequestsWithOp(kOpReset), 1u);
}

TEST_F(UpgradeSimTest, WhatIsWrittenIsWhatWasCheckedThoughTheFileChangesOnDisk)
{
    bool rewritten = false;
    // Replaces the file once, at the first progress point of the check, with a valid program that
    // starts at 0x300. A run that read the file again for writing would send those addresses.
    face.onCheckLine = [&] {
        if (!rewritten)
            Write("program.hex", ProgramFile(0x300));
        rewritten = true;
    };

    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::Succeeded);
    ExpectProgramWordsInFlash();
    EXPECT_EQ(RequestedAddresses(sim, kOpWriteFlash).size(), 18u);
    // The words from 0x100 and the start-address cell all lie below 0x300, so one address at or
    // above it would show that the new contents were used.
    for (int address : RequestedAddresses(sim, kOpWriteFlash))
        EXPECT_LT(address, 0x300);
}

// Every way an upgrade stops before the controller is touched: no write
// and no reset reaches it, and the person is told.
class UpgradeUntouchedTest;
struct UntouchedCase {
    const char* name;
    // Takes the fixture as an argument, because the cases are built before a fixture exists. It
    // runs after SetUp and changes one thing in the ready upgrade.
    std::function<void(UpgradeUntouchedTest&)> arrange;
    UpgradeOutcome outcome;
    const char* lastSeen;
    const char* logged; // a line the log must hold
};

class UpgradeUntouchedTest : public UpgradeSimTest,
                             public testing::WithParamInterface<UntouchedCase> {
public:
    // These public members open the protected face, options and folder to the arrange functions,
    // which are not members of the fixture.
    RecordingFace& Face() { return face; }
    UpgradeOptions& Options() { return options; }
    std::string Folder() const { return dir.Path(); }
    std::string WriteFile(const std::string& name, const std::string& content)
    {
        return Write(name, content);
    }
};

TEST_P(UpgradeUntouchedTest, StopsBeforeAnyWrite)
{
    GetParam().arrange(*this);

    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, GetParam().outcome);
    EXPECT_FALSE(report.resultFlag);
    EXPECT_THAT(FlashWrites(), testing::IsEmpty());
    EXPECT_EQ(RequestsWithOp(kOpReset), 0u);
    // A part of the text is enough, since a file error also carries text around the system's
    // message.
    EXPECT_THAT(face.seen.back(), HasSubstr(GetParam().lastSeen));
    EXPECT_TRUE(LogHas(GetParam().logged)) << testing::PrintToString(log.Lines());
    ExpectRunningProgram();
}

const UntouchedCase kUntouchedCases[] = {
    UntouchedCase{"FileChoiceCancelled", [](UpgradeUntouchedTest& t) { t.Face().path.reset(); },
                  UpgradeOutcome::NoFile, "failed box", "Upgrade failed"},
    UntouchedCase{"FileMissing", [](UpgradeUntouchedTest& t) { *t.Face().path += ".gone"; },
                  UpgradeOutcome::FileUnreadable, "No such file or directory", "Upgrading"},
    UntouchedCase{"Directory", [](UpgradeUntouchedTest& t) { t.Face().path = t.Folder(); },
                  UpgradeOutcome::FileUnreadable, "Is a directory", "Upgrading"},
    UntouchedCase{"BinaryFile",
                  [](UpgradeUntouchedTest& t) {
                      // The literal is split after \x7f because the E that follows is a hex digit
                      // and would be read into the escape. The length of 10 is given because the
                      // zero bytes would otherwise end the string early.
                      t.Face().path = t.WriteFile("binary.hex", std::string("\x7f"
                                                                            "ELF\x02\x01\x01\0\0\0",
                                                                            10));
                  },
                  UpgradeOutcome::CheckFailed, "failed box", "ERROR - line doesn't begin with ':'"},
    UntouchedCase{"OneHugeLine",
                  [](UpgradeUntouchedTest& t) {
                      // The leading ':' gets the line past the first check, so that its length is
                      // what fails.
                      t.Face().path = t.WriteFile("huge.hex", ":" + std::string(300000, 'A'));
                  },
                  UpgradeOutcome::CheckFailed, "failed box", "ERROR - wrong line length"},
    UntouchedCase{"CancelDuringTheCheck",
                  [](UpgradeUntouchedTest& t) {
                      // The cancel ends the reading before the end record is met, so it counts as
                      // a failed check and not as Cancelled. The lambda holds the fixture's own
                      // face, which is still there when the check runs.
                      RecordingFace& face = t.Face();
                      face.onCheckLine = [&face] { face.Cancel(); };
                  },
                  UpgradeOutcome::CheckFailed, "failed box", "ERROR - missing end of file record"},
    UntouchedCase{
        "BackupFolderIsAFile",
        [](UpgradeUntouchedTest& t) { t.Options().backupDirectory = t.WriteFile("Logs", "x"); },
        UpgradeOutcome::BackupFailed, "failed box", "Upgrade failed"},
};

// The name becomes part of the test's name, so GoogleTest needs it unique and made of letters,
// digits and underscores only.
std::string CaseName(const testing::TestParamInfo<UntouchedCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(, UpgradeUntouchedTest, testing::ValuesIn(kUntouchedCases), CaseName);

TEST_F(UpgradeSimTest, ACancelThatComesAfterTheCheckedEndRecordTouchesNothing)
{
    // The file is an end record alone, so the first progress point of the check is also its last:
    // the check succeeds and the cancel is noticed only after it.
    face.path = Write("one-line.hex", ":00000001FF\n");
    face.onCheckLine = [this] { face.Cancel(); };

    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::Cancelled);
    EXPECT_TRUE(LogHas("File verified"));
    // Not even the mode was read from the controller.
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_EQ(face.seen.back(), "failed box");
}

TEST_F(UpgradeSimTest, AnUnknownModeStopsBeforeWriting)
{
    // A value that is neither the program's nor the bootloader's mode. The run has to read it to
    // find out, so here only the writes are expected to be missing.
    sim.SetRam(sim::cells::kMode, 7);

    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::UnknownMode);
    EXPECT_THAT(FlashWrites(), testing::IsEmpty());
    EXPECT_TRUE(LogHas("Unknown mode"));
    EXPECT_EQ(face.seen.back(), "failed box");
}

TEST_F(UpgradeSimTest, TheModeIsPolledNumRetriesTimesAfterEachReset)
{
    link.SetRetries(4);
    options.backupDirectory.clear();
    PutInBootloader();
    SetFaults([](sim::SimFaults& f) { f.programDoesNotStart = true; });

    const UpgradeReport report = Upgrade();

    // Everything is written: only the log tells that the program did not
    // start, and no box is shown.
    EXPECT_EQ(report.outcome, UpgradeOutcome::ModeNotReset);
    // The flag tells that the program was written in full, while the outcome tells how the run
    // ended, so the two have to be looked at separately.
    EXPECT_TRUE(report.resultFlag);
    EXPECT_TRUE(LogHas("Mode not reset to controller"));
    EXPECT_FALSE(LogHas("Upgrade failed"));
    EXPECT_EQ(face.seen.back(), "end");
    // One mode read at the start, then four polls after the reset.
    EXPECT_EQ(RequestsWithOp(kOpReadRam), 5u);
}

TEST_F(UpgradeSimTest, AResetThatDoesNotGoOutStopsTheUpgradeAndTheNextOneFinishes)
{
    // Without a backup no parameters are read, so their replies do not shift the count that the
    // fault below goes by.
    options.backupDirectory.clear();
    // The mode read and the start address's read-back arrive; the reset
    // after them cannot leave the port.
    SetFaults([](sim::SimFaults& f) { f.haltToolOutputAfterReplies = 2; });

    UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::FirstResetFailed);
    EXPECT_TRUE(LogHas("Reset failed"));
    EXPECT_TRUE(LogHas("Upgrade failed"));
    EXPECT_EQ(face.seen.back(), "failed box");
    // The words were not begun, so the old program is still whole, but the cell already points at
    // the bootloader.
    EXPECT_THAT(FlashWrites(), ElementsAre("2=10752"));

    SetFaults([](sim::SimFaults& f) { f.haltToolOutputAfterReplies = 0; });
    // The result is not asked for startedInBootloader, because the first reset never reached the
    // controller.
    UpgradeAgainAndFinish();
}

TEST_F(UpgradeSimTest, ASecondResetThatDoesNotGoOutIsOnlyLogged)
{
    options.backupDirectory.clear();
    // Mode, start address, one poll, the 16 words, the start address again.
    SetFaults([](sim::SimFaults& f) { f.haltToolOutputAfterReplies = 3 + 16 + 1; });

    const UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::SecondResetFailed);
    EXPECT_TRUE(report.resultFlag);
    EXPECT_TRUE(LogHas("Reset failed"));
    EXPECT_FALSE(LogHas("Upgrade failed"));
    EXPECT_EQ(face.seen.back(), "end");
    // Only the cell is checked, not the running mode: the reset that would start the new program
    // did not leave the port.
    EXPECT_EQ(sim.Flash(sim::cells::kStartAddressCell), sim::cells::kStartProgram);
}

TEST_F(UpgradeSimTest, AControllerFallingSilentMidWayGivesTheBoxesAndIsFinishedLater)
{
    // Shortens the waits for a controller that will not answer; the longer delay is set again
    // before the second run.
    link.SetRetryDelay(30);
    face.onWriteLine = [this](int line) {
        if (line == 2)
            SetFaults([](sim::SimFaults& f) { f.silent = true; });
    };

    UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::NotResponding);
    // IsSupersetOf ignores the order, so the next line checks which box came last.
    EXPECT_THAT(face.seen, testing::IsSupersetOf({"end", "not responding box", "failed box"}));
    EXPECT_EQ(face.seen.back(), "failed box");

    SetFaults([](sim::SimFaults& f) { f.silent = false; });
    link.SetRetryDelay(100);
    EXPECT_TRUE(UpgradeAgainAndFinish().startedInBootloader);
}

TEST_F(UpgradeSimTest, TheControllerGoneMidWayEndsTheUpgradeAndAReopenedLineFinishesIt)
{
    // Stops the simulator from inside the run, at the first line of the writing pass.
    face.onWriteLine = [this](int line) {
        if (line == 1)
            sim.Stop();
    };

    UpgradeReport report = Upgrade();

    EXPECT_EQ(report.outcome, UpgradeOutcome::NotResponding);
    EXPECT_EQ(face.seen.back(), "failed box");

    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    // The link is opened again on the path that the restarted simulator reports. The simulated
    // memory outlives the stop, which is why the next run finds the bootloader.
    ASSERT_TRUE(link.Open(sim.SlavePath()).Opened());
    EXPECT_TRUE(UpgradeAgainAndFinish().startedInBootloader);
}

} // namespace
