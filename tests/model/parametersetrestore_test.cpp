// What a restore plans to write, worked out from the controller's set and
// the file's alone: which cells, in which order, what it leaves and what it
// refuses. No link is involved; running a plan is tested over the pty.
#include "model/builtincurves.h"
#include "model/parametersetrestore.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A ZL-100 (under voltage counts 156-390, over voltage 292-584) with its
// under voltage at 20.5 V and its over voltage at 30.8 V.
ParameterSet Controller()
{
    // Both sides of every case start from this set, so a case names only what differs. No table is
    // set, which stands for one that was not read.
    ParameterSet set;
    set.modelCode = 0;
    // Indexed by ParameterId: maximum current, under voltage, over voltage, throttle up, throttle
    // down, brake current.
    set.stored = {100, 200, 300, 5, 10, 100};
    set.switchByte = 0;
    set.sensorType = 255;
    set.optionalInputsMayChange = true;
    return set;
}

using Change = std::function<void(ParameterSet& controller, ParameterSet& file)>;

// One difference between controller and file, and the complete plan expected for it. The change
// edits two equal sets in place.
struct PlanCase {
    const char* name;
    Change change;
    bool forceModel;
    std::vector<PlannedWrite> writes;
    // Settings that differ but may not be changed on this controller, by name. They do not refuse
    // the plan; the rest is still written.
    std::vector<std::string> skipped;
    // Empty means that the plan is not refused. A refused plan has no writes at all, not even for
    // the values that would fit.
    std::string refusal;
    // True only where forceModel would turn the refusal into a plan. It stays false for a file
    // that would not fit even then, and for an unknown controller model, which is refused although
    // forced.
    bool modelMismatch;
    // Set when both sides have a table and the two differ.
    bool writeTable;
    // Set when the file has a table but the controller's was not read, so nothing can be said
    // about a difference.
    bool tableNotCompared;
};

// googletest prints the parameter of a failed case through this operator, so the message shows the
// name.
std::ostream& operator<<(std::ostream& os, const PlanCase& c)
{
    return os << c.name;
}

void Stored(ParameterSet& set, ParameterId id, uint16_t value)
{
    set.stored[static_cast<std::size_t>(id)] = value;
}

constexpr ParameterId kUnder = ParameterId::UnderVoltage;
constexpr ParameterId kOver = ParameterId::OverVoltage;

// The last member of a write is true on the final cell of its setting, and false on a low cell
// whose high cell follows. Cells whose byte is already right are left out: under voltage 200
// (0x00C8) to 210 (0x00D2) needs cell 7 alone, while 0x0113 needs 0x13 in cell 7 and then 0x01 in
// cell 8.
const PlanCase kCases[] = {
    {"Equal", [](ParameterSet&, ParameterSet&) {}, false, {}, {}, "", false, false, false},
    {"OneByteParameter",
     [](ParameterSet&, ParameterSet& f) { Stored(f, ParameterId::BrakeCurrent, 60); },
     false,
     {{"Brake Current", 11, 60, true}},
     {},
     "",
     false,
     false,
     false},
    {"EveryByteParameterInThePagesOrder",
     [](ParameterSet&, ParameterSet& f) {
         // Set here from last to first; the plan still has to follow the page, cells 4, 9, 10, 11.
         Stored(f, ParameterId::BrakeCurrent, 0);
         Stored(f, ParameterId::ThrottleDownRate, 15);
         Stored(f, ParameterId::ThrottleUpRate, 0);
         Stored(f, ParameterId::MaxOutputCurrent, 1);
     },
     false,
     {{"Maximum Output Current", 4, 1, true},
      {"Throttle Up Rate", 9, 0, true},
      {"Throttle Down Rate", 10, 15, true},
      {"Brake Current", 11, 0, true}},
     {},
     "",
     false,
     false,
     false},
    {"ThresholdLowCellOnly",
     [](ParameterSet&, ParameterSet& f) { Stored(f, kUnder, 210); },
     false,
     {{"Under Voltage", 7, 210, true}},
     {},
     "",
     false,
     false,
     false},
    {"ThresholdBothCellsLowFirst",
     [](ParameterSet&, ParameterSet& f) { Stored(f, kUnder, 0x113); },
     false,
     {{"Under Voltage", 7, 0x13, false}, {"Under Voltage", 8, 0x01, true}},
     {},
     "",
     false,
     false,
     false},
    {"ThresholdHighCellOnly",
     [](ParameterSet& c, ParameterSet& f) {
         // 0x12C and 0x22C share the low byte 0x2C, so only the high cell 17 is written.
         Stored(c, kOver, 0x12C);
         Stored(f, kOver, 0x22C);
     },
     false,
     {{"Over Voltage", 17, 0x02, true}},
     {},
     "",
     false,
     false,
     false},
    // 22.6 V shows below the 30.8 V the controller holds: the under voltage
    // goes first.
    {"UnderVoltageFirst",
     [](ParameterSet&, ParameterSet& f) {
         Stored(f, kUnder, 220);
         // 500 is 0x1F4 and the controller's 300 is 0x12C. The high byte 0x01 is the same, so cell
         // 16 alone changes.
         Stored(f, kOver, 500);
     },
     false,
     {{"Under Voltage", 7, 220, true}, {"Over Voltage", 16, 0xF4, true}},
     {},
     "",
     false,
     false,
     false},
    // 35.9 V would show above the controller's 30.8 V: the over voltage is
    // raised first.
    {"OverVoltageFirst",
     [](ParameterSet&, ParameterSet& f) {
         // 0x15E is 350, and the controller holds 200 (0xC8), so both under voltage cells change.
         // With the order reversed, the controller would hold an under voltage above its over
         // voltage between the writes.
         Stored(f, kUnder, 0x15E);
         Stored(f, kOver, 500);
     },
     false,
     {{"Over Voltage", 16, 0xF4, true},
      {"Under Voltage", 7, 0x5E, false},
      {"Under Voltage", 8, 0x01, true}},
     {},
     "",
     false,
     false,
     false},
    {"FileThresholdsInConflict",
     [](ParameterSet&, ParameterSet& f) { Stored(f, kUnder, 0x15E); },
     false,
     {},
     {},
     "Under Voltage: the file's 35.9 Volts would show above its Over Voltage 30.8 Volts",
     false,
     false,
     false},
    {"AboveTheRow",
     [](ParameterSet&, ParameterSet& f) {
         // 400 is above the row's highest count of 390. The over voltage is put at its own maximum
         // so that the range, not a conflict between the two, is the reason for the refusal. The
         // range check works on counts, not on the shown volts: the next case's 150 is refused
         // too, though its text reads 16.0.
         Stored(f, kUnder, 400);
         Stored(f, kOver, 584);
     },
     false,
     {},
     {},
     "Under Voltage: the file's 41.0 Volts is outside this controller's range 16.0-40.0 Volts",
     false,
     false,
     false},
    {"BelowTheRow",
     [](ParameterSet&, ParameterSet& f) { Stored(f, kUnder, 150); },
     false,
     {},
     {},
     "Under Voltage: the file's 16.0 Volts is outside this controller's range 16.0-40.0 Volts",
     false,
     false,
     false},
    {"ByteAboveItsRange",
     [](ParameterSet&, ParameterSet& f) { Stored(f, ParameterId::ThrottleUpRate, 16); },
     false,
     {},
     {},
     "Throttle Up Rate: the file's 16 is outside this controller's range 0-15",
     false,
     false,
     false},
    {"OtherModel",
     [](ParameterSet&, ParameterSet& f) {
         f.modelCode = 3;
         // A value that fits the controller, so the model code is the only obstacle and the
         // mismatch flag is set.
         Stored(f, ParameterId::BrakeCurrent, 60);
     },
     false,
     {},
     {},
     "model: the file is of ZL-103 (code 3), the controller is ZL-100 (code 0)",
     true,
     false,
     false},
    {"OtherModelForced",
     [](ParameterSet&, ParameterSet& f) {
         // The same file as above, now forced: only the brake current is written, and the model
         // code is not among the writes.
         f.modelCode = 3;
         Stored(f, ParameterId::BrakeCurrent, 60);
     },
     true,
     {{"Brake Current", 11, 60, true}},
     {},
     "",
     false,
     false,
     false},
    // The file fits a ZL-103 but not the ZL-100's over voltage range: forcing
    // would not help.
    {"OtherModelThatDoesNotFit",
     [](ParameterSet&, ParameterSet& f) {
         f.modelCode = 3;
         // 600 is above the ZL-100's highest count of 584. The refusal still names the model, but
         // the flag stays false.
         Stored(f, kOver, 600);
     },
     false,
     {},
     {},
     "model: the file is of ZL-103 (code 3), the controller is ZL-100 (code 0)",
     false,
     false,
     false},
    {"UnknownControllerModel",
     [](ParameterSet& c, ParameterSet&) { c.modelCode = 200; },
     true,
     {},
     {},
     "model: the controller's model code 200 is not known; only a file of that same code is "
     "restored to it",
     false,
     false,
     false},
    {"BothSwitches",
     [](ParameterSet&, ParameterSet& f) { f.switchByte = 3; },
     false,
     {{"High Pedal Disable, Plug Brake", 5, 3, true}},
     {},
     "",
     false,
     false,
     false},
    // Bits 2-7 are not the tool's: equal switches are not written, changed
    // ones are written with those bits clear.
    {"SwitchByteOtherBits",
     [](ParameterSet& c, ParameterSet& f) {
         // The low two bits of 0xF0 and 0x0C are both 0, so there is nothing to write.
         c.switchByte = 0xF0;
         f.switchByte = 0x0C;
     },
     false,
     {},
     {},
     "",
     false,
     false,
     false},
    {"SwitchWithOtherBitsClear",
     [](ParameterSet& c, ParameterSet& f) {
         // The low two bits go from 0 to 2, and the byte written is 2, not 0xF2.
         c.switchByte = 0xF0;
         f.switchByte = 0xF2;
     },
     false,
     {{"Plug Brake", 5, 2, true}},
     {},
     "",
     false,
     false,
     false},
    {"LockedInputsAreSkipped",
     [](ParameterSet& c, ParameterSet& f) {
         // The file asks for both switches, 3. High Pedal Disable is bit 0 and keeps the
         // controller's 0, while Plug Brake is bit 1 and may change, which leaves 2 for cell 5.
         c.optionalInputsMayChange = false;
         f.switchByte = 3;
         f.sensorType = 1;
     },
     false,
     {{"Plug Brake", 5, 2, true}},
     {"High Pedal Disable", "Throttle Sensor Type"},
     "",
     false,
     false,
     false},
    {"SensorTypeLast",
     [](ParameterSet&, ParameterSet& f) {
         // The plan goes by kind and not by the order set here: sliders first, then the switch
         // byte, then the sensor type.
         f.sensorType = 2;
         f.switchByte = 1;
         Stored(f, ParameterId::MaxOutputCurrent, 50);
     },
     false,
     {{"Maximum Output Current", 4, 50, true},
      {"High Pedal Disable", 5, 1, true},
      {"Throttle Sensor Type", 22, 2, true}},
     {},
     "",
     false,
     false,
     false},
    {"TableThatDiffers",
     [](ParameterSet& c, ParameterSet& f) {
         // One flipped bit in one entry is enough to ask for the table. The table is reported by
         // its own flag and adds nothing to the list of writes.
         c.table = kLinearTable;
         f.table = kLinearTable;
         (*f.table)[17] ^= 1;
     },
     false,
     {},
     {},
     "",
     false,
     true,
     false},
    {"TableThatIsEqual",
     [](ParameterSet& c, ParameterSet& f) {
         c.table = kLinearTable;
         f.table = kLinearTable;
     },
     false,
     {},
     {},
     "",
     false,
     false,
     false},
    {"TableNotRead",
     [](ParameterSet&, ParameterSet& f) { f.table = kLinearTable; },
     false,
     {},
     {},
     "",
     false,
     false,
     true},
};

class PlanRestoreTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanRestoreTest, PlansTheWritesThatMakeTheControllerEqualToTheFile)
{
    const PlanCase& c = GetParam();
    ParameterSet controller = Controller();
    // Starts equal to the controller, so a write that the case does not list is a real surplus.
    ParameterSet file = Controller();
    c.change(controller, file);
    const RestorePlan plan = PlanRestore(controller, file, c.forceModel);
    EXPECT_EQ(plan.refusal, c.refusal);
    EXPECT_EQ(plan.Refused(), !c.refusal.empty());
    EXPECT_EQ(plan.modelMismatch, c.modelMismatch);
    // The vectors compare element by element, so the order of the writes is checked along with
    // their content.
    EXPECT_EQ(plan.writes, c.writes);
    EXPECT_EQ(plan.skipped, c.skipped);
    EXPECT_EQ(plan.writeTable, c.writeTable);
    EXPECT_EQ(plan.tableNotCompared, c.tableNotCompared);
    // Empty does not mean equal: it also holds for a refused plan and for a table that was not
    // compared. A caller has to look at those results separately.
    EXPECT_EQ(plan.Empty(), c.writes.empty() && !c.writeTable);
}

INSTANTIATE_TEST_SUITE_P(Table, PlanRestoreTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlanCase>& param) {
                             // The name becomes part of the test's name, so each case needs its
                             // own, made of letters and digits without spaces.
                             return std::string(param.param.name);
                         });

} // namespace
