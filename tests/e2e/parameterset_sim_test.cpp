// Parameter sets through the real link against the simulated controller:
// reading a set, restoring one (only the cells that differ, in an order
// that keeps the thresholds consistent, the table only when it differs),
// what is refused, and what a restore that breaks off reports.
#include "link/packet.h"
#include "model/builtincurves.h"
#include "model/eepromcells.h"
#include "model/parameterset.h"
#include "model/parametersetcompare.h"
#include "model/parametersetfile.h"
#include "model/parametersetrestore.h"
#include "model/voltage.h"
#include "tests/support/simlinkfixture.h"
#include "tests/support/simrequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The factory controller: ZL-100 (40/60), table at 0x1000 holding Linear.
constexpr uint16_t kTableAddress = 0x1000;

// A sink that cancels at one progress point.
class StopAt : public ProgressSink {
public:
    explicit StopAt(int entry) : m_entry(entry) {}
    void SetMessage(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int entry) override { m_last = entry; }
    // The test is for equality, so the cancel holds just while the last reported entry is the
    // chosen one.
    bool IsCancelled() override { return m_last == m_entry; }

private:
    int m_entry;
    // Starts below the entries a table has, so nothing is cancelled before the first SetPos.
    int m_last = -1;
};

// Adds to the link fixture a plan that outlives the restore, so that a test can look at both the
// plan and the report. The write lists come from the simulator's trace and cover what was
// requested since the last ClearTrace.
class ParameterSetSimTest : public SimLinkTest {
protected:
    // Stores a 16-bit count low byte first, in two neighbouring cells: 487 (0x1E7) puts 0xE7 in
    // the low cell and 0x01 in the next.
    void Put16(uint8_t low, uint16_t value)
    {
        sim.SetEeprom(low, static_cast<uint8_t>(value & 0xFF));
        sim.SetEeprom(static_cast<uint8_t>(low + 1), static_cast<uint8_t>(value >> 8));
    }

    // A request counts here as soon as the simulator has it in its trace, whether or not the link
    // got a confirmation. The tests of broken-off restores rely on that.
    std::vector<int> EepromWrites() const { return RequestedAddresses(sim, OP_WRITEEEPROM); }
    std::vector<int> FlashWrites() const { return RequestedAddresses(sim, OP_WRITEFLASH); }

    // Reads the controller, plans and restores, as the command line does.
    RestoreReport RestoreFile(const ParameterSet& file, bool force = false)
    {
        // The controller's table is read just when the file carries one; a plan made without it
        // would leave the table uncompared.
        const ParameterSet controller = ReadParameterSet(link, file.table.has_value());
        plan = PlanRestore(controller, file, force);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a report.
        EXPECT_FALSE(plan.Refused()) << plan.refusal;
        // Cleared after the reading and before the restore, so the trace a test looks at holds the
        // restore's own requests.
        sim.ClearTrace();
        return Restore(link, controller, plan, file);
    }

    // Replaced by each RestoreFile, and by the tests that plan for themselves. After a second
    // restore it describes the second one.
    RestorePlan plan;
};

TEST_F(ParameterSetSimTest, ASetHoldsTheControlPanelsCellsTheSensorAndTheTable)
{
    const ParameterSet set = ReadParameterSet(link, true);
    EXPECT_EQ(set.modelCode, 0);
    EXPECT_EQ(set.modelName, "ZL-100");
    // These are raw stored values, not display units: 166 is 17.0 V and 487 is 50.0 V, while the
    // first value is already the percentage.
    EXPECT_EQ(set.stored, (std::array<uint16_t, 6>{80, 166, 487, 3, 7, 60}));
    // A position counts from the bottom of the parameter's scale: stored 166 less 156 gives 10.
    EXPECT_EQ(set.Position(ParameterId::UnderVoltage), 10);
    EXPECT_EQ(set.switchByte, 2);
    EXPECT_EQ(set.sensorType, 255);
    EXPECT_TRUE(set.optionalInputsMayChange);
    ASSERT_TRUE(set.table);
    EXPECT_EQ(*set.table, kLinearTable);
    EXPECT_EQ(set.curveName, "Linear");
    // The Control Panel's cells in its order, the sensor type, the table's
    // address.
    EXPECT_EQ(RequestedAddresses(sim, OP_READEEPROM),
              (std::vector<int>{127, 4, 16, 17, 7, 8, 9, 10, 11, 5, 23, 22, 0, 1}));
    // One flash request for each of the 256 table entries.
    EXPECT_EQ(RequestedAddresses(sim, OP_READFLASH).size(), 256u);

    // Without this the 256 flash reads above would still be in the trace and the check below would
    // fail.
    sim.ClearTrace();
    EXPECT_FALSE(ReadParameterSet(link, false).table);
    EXPECT_TRUE(RequestedAddresses(sim, OP_READFLASH).empty());
}

TEST_F(ParameterSetSimTest, BackupThenRestoreOntoAChangedControllerWritesOnlyWhatDiffers)
{
    // The set goes through its JSON form and back, so the comparison at the end of the test also
    // covers what the file format keeps.
    const ParameterSetParse backup =
        ParameterSetFromJson(ParameterSetToJson(ReadParameterSet(link, true)));
    ASSERT_TRUE(backup.set) << backup.error;

    sim.SetEeprom(eeprom::kMaxOutputCurrent, 50);
    // 170 is 0x0AA and the backup's 166 is 0x0A6. The high bytes agree, so cell 7 is written and
    // cell 8 is not.
    Put16(eeprom::kUnderVoltageLow, 170); // only the low cell differs
    sim.SetEeprom(eeprom::kThrottleUpRate, 9);
    // The backup holds 2 and this is 1, so two switches differ within one cell. That gives one
    // write, to cell 5, and one report line naming both.
    sim.SetEeprom(eeprom::kSwitches, 1);
    sim.SetEeprom(eeprom::kSensorType, 1);

    const RestoreReport report = RestoreFile(*backup.set);
    EXPECT_EQ(report.outcome, RestoreOutcome::Done);
    EXPECT_EQ(EepromWrites(), (std::vector<int>{4, 7, 9, 5, 22}));
    EXPECT_TRUE(FlashWrites().empty());
    EXPECT_EQ(report.written,
              (Strings{"Maximum Output Current", "Under Voltage", "Throttle Up Rate",
                       "High Pedal Disable, Plug Brake", kSensorTypeLabel}));
    EXPECT_TRUE(report.notWritten.empty());
    EXPECT_TRUE(report.remaining.empty());
    // Reads the controller again instead of relying on the report, so the writes are checked by
    // their effect.
    ParameterSet now = ReadParameterSet(link, true);
    now.time = backup.set->time; // the one field a second reading changes
    EXPECT_EQ(now, *backup.set);

    // Equal now: a second restore writes nothing at all.
    const RestoreReport again = RestoreFile(*backup.set);
    // RestoreFile has read and planned anew, so this plan is made from the restored controller,
    // not from the one before.
    EXPECT_TRUE(plan.Empty());
    EXPECT_TRUE(EepromWrites().empty());
    EXPECT_TRUE(again.written.empty());
}

TEST_F(ParameterSetSimTest, TheDifferencesAreInTheUnitsThePageShows)
{
    // Taken before the changes below, so the file holds the factory values and the controller is
    // the side that moves away from them.
    ParameterSet file = ReadParameterSet(link, true);
    sim.SetEeprom(eeprom::kMaxOutputCurrent, 50);
    Put16(eeprom::kOverVoltageLow, 292);
    sim.SetEeprom(eeprom::kSwitches, 0);
    sim.SetEeprom(eeprom::kSensorType, 0);
    // The low byte of a table word is the entry and the high byte stays 0x34. Entry 7 becomes 0
    // here, which is enough for the curve to be called Custom.
    sim.SetFlash(kTableAddress + 7, 0x3400);
    const ParameterSet controller = ReadParameterSet(link, true);
    // Each difference gives the controller's value first and the file's second; swapping the
    // arguments would swap the two columns.
    EXPECT_EQ(CompareParameterSets(controller, file),
              (std::vector<Difference>{
                  {"Maximum Output Current", "50 %", "80 %"},
                  {"Over Voltage", "30.0 Volts", "50.0 Volts"},
                  {"Plug Brake", "off", "on"},
                  {kSensorTypeLabel, "5k\u03a9 - 0", "0 - 5k\u03a9"},
                  {kThrottleTableLabel, "Custom (1 of 256 entries differ)", "Linear"}}));
    // Without the controller's table the table is not compared.
    EXPECT_EQ(CompareParameterSets(ReadParameterSet(link, false), file).size(), 4u);
}

// One move of the two thresholds from what the controller holds to what the file asks for, with
// the cells expected to be written, in order.
struct VoltageCase {
    const char* name;
    uint16_t underNow, overNow, underFile, overFile; // stored counts, 40/60
    // Cells 7 and 8 are the under voltage, low then high; 16 and 17 are the over voltage. A byte
    // that is already right is left out: 340 (0x154) to 487 (0x1E7) needs cell 16 alone.
    std::vector<int> writes;
};

class RestoreVoltages : public ParameterSetSimTest,
                        public testing::WithParamInterface<VoltageCase> {};

// The order depends on the old values. From 166/292 to 390/584 the new under voltage lies above
// the old over voltage, so the over voltage has to go first. From 166/340 to 292/487 the under
// voltage fits below the old 340 and can go first.
TEST_P(RestoreVoltages, TheUnderVoltageNeverShowsAboveTheOverVoltage)
{
    const VoltageCase& c = GetParam();
    // Read without the table, so the plan holds EEPROM cells alone; as only the thresholds are
    // changed, the replay below meets no other cell.
    ParameterSet file = ReadParameterSet(link, false);
    file.stored[1] = c.underFile;
    file.stored[2] = c.overFile;
    Put16(eeprom::kUnderVoltageLow, c.underNow);
    Put16(eeprom::kOverVoltageLow, c.overNow);

    const RestoreReport report = RestoreFile(file);
    EXPECT_EQ(EepromWrites(), c.writes);
    EXPECT_TRUE(report.remaining.empty());

    // Replay the writes on what the controller held: after each threshold
    // is complete the two agree.
    const ModelInfo& model = file.Model();
    uint16_t under = c.underNow;
    uint16_t over = c.overNow;
    for (const PlannedWrite& write : plan.writes) {
        // This split works because the under voltage's cells lie below the over voltage's and the
        // plan holds nothing but these four.
        uint16_t& value = write.cell <= eeprom::kUnderVoltageHigh ? under : over;
        // Each write replaces one byte and keeps the other. Raising 292 (0x124) to 584 (0x248)
        // passes through 0x148 after cell 16 and reaches 0x248 after cell 17.
        if (write.cell == eeprom::kUnderVoltageLow || write.cell == eeprom::kOverVoltageLow)
            value = static_cast<uint16_t>((value & 0xFF00) | write.value);
        else
            value = static_cast<uint16_t>((value & 0x00FF) | write.value << 8);
        // Between its two cells a threshold can hold a mixed value: 166 (0x0A6) on its way to 390
        // (0x186) is briefly 0x086. The rule is therefore checked once the last cell of an item is
        // in.
        if (write.lastOfItem) {
            // The check takes positions, not stored counts, hence the subtractions: 166 becomes 10
            // and 292 becomes 0.
            EXPECT_TRUE(ThresholdsConsistent(static_cast<uint16_t>(under - 156),
                                             static_cast<uint16_t>(over - 292), model))
                << "after cell " << int(write.cell);
        }
    }
}

// 166 = 17.0 V, 341 = 35.0 V (0x155), 390 = 40.0 V (0x186); 292 = 30.0 V
// (0x124), 340 = 34.9 V (0x154), 487 = 50.0 V (0x1E7), 584 = 60.0 V (0x248).
INSTANTIATE_TEST_SUITE_P(
    Order, RestoreVoltages,
    testing::Values(
        VoltageCase{"BothRaisedUnderStaysBelowTheOldOver", 166, 340, 292, 487, {7, 8, 16}},
        VoltageCase{"BothRaisedUnderAboveTheOldOver", 166, 292, 390, 584, {16, 17, 7, 8}},
        VoltageCase{"BothLowered", 390, 584, 166, 292, {7, 8, 16, 17}},
        VoltageCase{"BothLoweredOverBelowTheOldUnder", 341, 487, 166, 340, {7, 8, 16}},
        VoltageCase{"OnlyTheOverLowered", 166, 487, 166, 292, {16}},
        VoltageCase{"EqualTenthsAgree", 166, 292, 292, 292, {7, 8}}),
    [](const testing::TestParamInfo<VoltageCase>& p) { return p.param.name; });

TEST_F(ParameterSetSimTest, ATableOneEntryOffIsWrittenInThatEntryAloneAndOnlyThen)
{
    ParameterSet file = ReadParameterSet(link, true);
    (*file.table)[100] = static_cast<uint8_t>((*file.table)[100] + 1);
    file.curveName = "Custom";

    const RestoreReport report = RestoreFile(file);
    EXPECT_TRUE(plan.writeTable);
    EXPECT_EQ(plan.tableEntries, 1);
    EXPECT_TRUE(EepromWrites().empty());
    // The other 255 entries agree, so a single word is written, at the table's address plus the
    // entry number.
    EXPECT_EQ(FlashWrites(), std::vector<int>{kTableAddress + 100});
    EXPECT_EQ(sim.Flash(kTableAddress + 100), 0x3400 + (*file.table)[100]);
    EXPECT_EQ(report.written, Strings{kThrottleTableLabel});
    EXPECT_TRUE(report.tableComplete);
    EXPECT_TRUE(report.remaining.empty());

    // The second call reads the table back from the controller and must find it equal to the file.
    RestoreFile(file);
    EXPECT_FALSE(plan.writeTable);
    EXPECT_TRUE(FlashWrites().empty());
}

TEST_F(ParameterSetSimTest, ARestoreCutShortIsFinishedByTheNextWithOnlyTheEntriesLeft)
{
    ParameterSet file = ReadParameterSet(link, true);
    *file.table = kSCurveTable;
    file.curveName = "SCurve";
    std::vector<int> differing;
    for (std::size_t i = 0; i < kSCurveTable.size(); ++i)
        if (kSCurveTable[i] != kLinearTable[i])
            differing.push_back(kTableAddress + static_cast<int>(i));
    // The fault below strikes at the 101st differing entry, so there must be at least that many.
    ASSERT_GT(differing.size(), 100u);

    // Writes have no reply of their own: after the address's two replies
    // and 100 read-backs the controller falls silent, so it obeys the
    // 101st differing entry's write and never confirms it.
    const ParameterSet controller = ReadParameterSet(link, true);
    // Planned here and not through RestoreFile, because the fault counts replies and must start
    // after the controller has been read.
    plan = PlanRestore(controller, file, false);
    ASSERT_TRUE(plan.writeTable);
    const int retries = link.GetRetries();
    // With one attempt, the first missing reply ends the restore and the trace holds no repeated
    // request.
    link.SetRetries(1);
    link.SetRetryDelay(20);
    SetFaults([](sim::SimFaults& f) { f.silentAfterReplies = 2 + 100; });
    sim.ClearTrace();
    const RestoreReport cut = Restore(link, controller, plan, file);
    EXPECT_EQ(cut.outcome, RestoreOutcome::NotResponding);
    EXPECT_FALSE(cut.tableComplete);
    const std::vector<int> first = FlashWrites();
    // One more write than was confirmed: the last reached the controller, but its read-back went
    // unanswered.
    ASSERT_EQ(first.size(), 101u);
    EXPECT_EQ(first, std::vector<int>(differing.begin(), differing.begin() + 101));
    // SCurve and Linear share entry 0, so the entries rewritten are not 0-99.
    EXPECT_EQ(cut.notWritten,
              Strings{"Throttle Table (the 100 differing entries up to entry " +
                      std::to_string(differing[99] - kTableAddress) + " rewritten, entry " +
                      std::to_string(differing[100] - kTableAddress) +
                      " perhaps, the rest as they were)"});

    // The link and the simulator are used again below, so the faults and the short waits have to
    // go before the next read.
    sim.SetFaults({});
    link.SetRetries(retries);
    link.SetRetryDelay(100);
    const RestoreReport rest = RestoreFile(file);
    EXPECT_EQ(rest.outcome, RestoreOutcome::Done);
    // The 101st entry was obeyed though never confirmed. The fresh reading finds it already right,
    // so the second restore starts at the one after it.
    EXPECT_EQ(FlashWrites(), std::vector<int>(differing.begin() + 101, differing.end()));
    EXPECT_EQ(rest.written, Strings{kThrottleTableLabel});
    EXPECT_TRUE(rest.remaining.empty());
    const ParameterSet now = ReadParameterSet(link, true);
    EXPECT_EQ(*now.table, kSCurveTable);
}

TEST_F(ParameterSetSimTest, ATableReadNotMadeIsNeitherComparedNorWritten)
{
    ParameterSet file = ReadParameterSet(link, true);
    // The tables now surely differ, so an empty plan can come just from the missing comparison.
    file.table->fill(7);
    const ParameterSet controller = ReadParameterSet(link, false);
    const RestorePlan noTable = PlanRestore(controller, file, false);
    EXPECT_TRUE(noTable.tableNotCompared);
    EXPECT_FALSE(noTable.writeTable);
    EXPECT_TRUE(noTable.Empty());
}

TEST_F(ParameterSetSimTest, AFileOfAnotherModelIsRefusedUnlessForcedAndThenMustFit)
{
    // Set before the file is read, so that after the file's current is put back to 80 cell 4 is
    // the one cell that differs.
    sim.SetEeprom(eeprom::kMaxOutputCurrent, 20);
    ParameterSet file = ReadParameterSet(link, false);
    file.stored[0] = 80;
    file.modelCode = 3; // ZL-103, 40/90: over voltage up to 90 V
    file.modelName = "ZL-103";
    const ParameterSet controller = ReadParameterSet(link, false);

    const RestorePlan refused = PlanRestore(controller, file, false);
    EXPECT_EQ(refused.refusal,
              "model: the file is of ZL-103 (code 3), the controller is ZL-100 (code 0)");
    // A refused plan carries no writes, so there is nothing in it to send by mistake.
    EXPECT_TRUE(refused.writes.empty());

    sim.ClearTrace();
    const RestoreReport forced = RestoreFile(file, true);
    EXPECT_EQ(EepromWrites(), (std::vector<int>{4}));
    EXPECT_TRUE(forced.remaining.empty());
    // Forcing restores the parameters, not the identity: the controller keeps its own model code.
    EXPECT_EQ(sim.Eeprom(eeprom::kModelCode), 0);

    // Force lifts the model check but not the range check, which uses the controller's limits and
    // not those of the model the file names.
    file.stored[2] = 292 + 400; // 71.1 V, beyond ZL-100's 60 V
    EXPECT_EQ(PlanRestore(controller, file, true).refusal,
              "Over Voltage: the file's 71.1 Volts is outside this controller's range "
              "30.0-60.0 Volts");
}

TEST_F(ParameterSetSimTest, AControllerOfAnUnknownModelTakesOnlyAFileOfItsOwnCode)
{
    sim.SetEeprom(eeprom::kModelCode, 200);
    ParameterSet file = ReadParameterSet(link, false);
    EXPECT_EQ(file.modelCode, 200);
    EXPECT_EQ(file.modelName, "UNKNOWN");
    // Gives the plan a real difference, so that it is accepted with something to write.
    file.stored[3] = 4;
    const ParameterSet controller = ReadParameterSet(link, false);
    EXPECT_FALSE(PlanRestore(controller, file, false).Refused());

    file.modelCode = 0;
    // Refused although force is set: the file names a known model, but the controller's own code
    // is not known.
    EXPECT_EQ(PlanRestore(controller, file, true).refusal,
              "model: the controller's model code 200 is not known; only a file of that same "
              "code is restored to it");
}

TEST_F(ParameterSetSimTest, OptionalInputsThatMayNotChangeAreLeftAndSaidSo)
{
    ParameterSet file = ReadParameterSet(link, false);
    file.switchByte = 3;
    file.sensorType = 1;
    // Changed after the file was read, so it is the controller's state, not the file's, that
    // forbids the change.
    sim.SetEeprom(eeprom::kOptions, 0);
    const RestoreReport report = RestoreFile(file);
    // The controller holds 2 and the file 3, so Plug Brake agrees and High Pedal Disable alone is
    // named from the switch cell.
    EXPECT_EQ(plan.skipped, (Strings{"High Pedal Disable", kSensorTypeLabel}));
    EXPECT_TRUE(EepromWrites().empty());
    // Skipping is no refusal: the restore runs, and both items are still reported as differing
    // afterwards.
    EXPECT_EQ(report.remaining.size(), 2u);
}

TEST_F(ParameterSetSimTest, AControllerThatStopsAnsweringLeavesAReportOfWhatWasWritten)
{
    ParameterSet file = ReadParameterSet(link, true);
    file.stored[0] = 50;
    // 341 is 0x155 against 0x0A6, so both bytes differ and the restore can break off between them.
    file.stored[1] = 341; // both cells of the under voltage
    file.stored[3] = 9;
    file.switchByte = 0;
    (*file.table)[0] = 1;
    const ParameterSet controller = ReadParameterSet(link, true);
    plan = PlanRestore(controller, file, false);
    ASSERT_FALSE(plan.Refused());

    // Writes have no reply of their own: the third reply is the read-back
    // of cell 8, and with one attempt of one wait its loss ends the restore.
    link.SetRetries(1);
    link.SetRetryDelay(20);
    SetFaults([](sim::SimFaults& f) { f.dropEveryNth = 3; });
    sim.ClearTrace();
    const RestoreReport report = Restore(link, controller, plan, file);
    EXPECT_EQ(report.outcome, RestoreOutcome::NotResponding);
    EXPECT_EQ(EepromWrites(), (std::vector<int>{4, 7, 8}));
    // The under voltage is not listed although cell 7 was confirmed; an item counts as written
    // when all its cells are.
    EXPECT_EQ(report.written, Strings{"Maximum Output Current"});
    EXPECT_EQ(report.notWritten, (Strings{"Under Voltage (cell 7 written, cell 8 not)",
                                          "Throttle Up Rate", "Plug Brake", kThrottleTableLabel}));
    EXPECT_FALSE(report.tableComplete);
    // The table comes after the EEPROM cells, so a restore that ends among them leaves the flash
    // untouched.
    EXPECT_TRUE(FlashWrites().empty());
}

TEST_F(ParameterSetSimTest, ACancelledTableWriteKeepsTheThrottlePagesRule)
{
    ParameterSet file = ReadParameterSet(link, true);
    *file.table = kProgressiveTable;
    file.curveName = "Progressive";
    const ParameterSet controller = ReadParameterSet(link, true);
    plan = PlanRestore(controller, file, false);
    // Entries 1 to 32 are rewritten before the cancel takes hold, which makes the 32 entries of
    // the message.
    StopAt sink(32);
    const RestoreReport report = Restore(link, controller, plan, file, &sink);
    EXPECT_EQ(report.outcome, RestoreOutcome::Cancelled);
    EXPECT_FALSE(report.tableComplete);
    // Entry 0 is the same in both curves and is not written.
    EXPECT_EQ(report.notWritten,
              Strings{"Throttle Table (the 32 differing entries up to entry 32 rewritten, the "
                      "rest as they were)"});
    EXPECT_EQ(FlashWrites().front(), kTableAddress + 1);
    // The entry at which the cancel came is complete, and the next still holds the old curve.
    EXPECT_EQ(sim.Flash(kTableAddress + 32), 0x3400 + kProgressiveTable[32]);
    EXPECT_EQ(sim.Flash(kTableAddress + 33), 0x3400 + kLinearTable[33]);
}

} // namespace
