// The Control Panel's six parameters as a table: cells, ranges, defaults,
// and what each shows for a stored value.
#include "model/eepromcells.h"
#include "model/modeltable.h"
#include "model/parametertable.h"
#include "model/voltage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// What one row of the parameter table should report. The two maxima are slider positions for model
// codes 0 and 8, the default is the position for model code 3.
struct Descriptor {
    ParameterId id;
    const char* label;
    const char* cliName;
    const char* jsonKey;
    // For a threshold this is the low cell; the high byte has a cell of its own.
    uint8_t cell;
    bool threshold;
    const char* unit;
    // Positions count from the slider's minimum: under voltage counts 156 to 390 give 390 - 156 =
    // 234.
    int maximum40_60;
    int maximum16_30;
    int default40_90;
};

// The order is part of the test, as row i is compared with element i of Parameters().
const Descriptor kDescriptors[] = {
    {ParameterId::MaxOutputCurrent, "Maximum Output Current", "max-current", "max_output_current",
     4, false, "%", 100, 100, 100},
    {ParameterId::UnderVoltage, "Under Voltage", "under-voltage", "under_voltage", 7, true, "Volts",
     234, 73, 0},
    {ParameterId::OverVoltage, "Over Voltage", "over-voltage", "over_voltage", 16, true, "Volts",
     292, 146, 585},
    {ParameterId::ThrottleUpRate, "Throttle Up Rate", "throttle-up", "throttle_up_rate", 9, false,
     "", 15, 15, 5},
    {ParameterId::ThrottleDownRate, "Throttle Down Rate", "throttle-down", "throttle_down_rate", 10,
     false, "", 15, 15, 10},
    {ParameterId::BrakeCurrent, "Brake Current", "brake-current", "brake_current", 11, false, "%",
     100, 100, 100},
};

} // namespace

TEST(Parameters, DescribeTheSixSlidersInPageOrder)
{
    const auto& parameters = Parameters();
    // Fatal, because the loop indexes both tables with the same i.
    ASSERT_EQ(parameters.size(), std::size(kDescriptors));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& p = parameters[i];
        const Descriptor& d = kDescriptors[i];
        SCOPED_TRACE(d.label);
        EXPECT_EQ(p.Id(), d.id);
        // Compares addresses: the lookup by id has to give the table's own object, not an equal
        // copy.
        EXPECT_EQ(&GetParameter(d.id), &p);
        EXPECT_STREQ(p.Label(), d.label);
        EXPECT_STREQ(p.CliName(), d.cliName);
        EXPECT_STREQ(p.JsonKey(), d.jsonKey);
        EXPECT_EQ(p.Cell(), d.cell);
        EXPECT_EQ(p.IsThreshold(), d.threshold);
        EXPECT_STREQ(p.Unit(), d.unit);
        EXPECT_EQ(p.Maximum(LookupModel(0)), d.maximum40_60);
        EXPECT_EQ(p.Maximum(LookupModel(8)), d.maximum16_30);
        EXPECT_EQ(p.DefaultPosition(LookupModel(3)), d.default40_90);
    }
}

TEST(Parameters, ThresholdsUseTwoNeighbouringCellsFromTheCellMap)
{
    // The test above fixes the low cells as the numbers 7 and 16; this one ties both halves of
    // each threshold to the names in the cell map.
    const Parameter& under = GetParameter(ParameterId::UnderVoltage);
    const Parameter& over = GetParameter(ParameterId::OverVoltage);
    EXPECT_EQ(under.Cell(), eeprom::kUnderVoltageLow);
    EXPECT_EQ(under.HighCell(), eeprom::kUnderVoltageHigh);
    EXPECT_EQ(under.GetThreshold(), Threshold::Under);
    EXPECT_EQ(over.Cell(), eeprom::kOverVoltageLow);
    EXPECT_EQ(over.HighCell(), eeprom::kOverVoltageHigh);
    EXPECT_EQ(over.GetThreshold(), Threshold::Over);
}

// A ZL-100 holding 80, 166, 487, 3, 7, 60: the positions and labels the
// Control Panel shows for it.
TEST(Parameters, StoredValuesOfA40_60ControllerShowAsThePageShowsThem)
{
    const ModelInfo& row = LookupModel(0);
    struct Case {
        ParameterId id;
        uint16_t stored;
        uint16_t position;
        const char* label;
    };
    // A byte parameter's position is its stored value, while a threshold's is the distance from
    // the row's lowest count: 166 - 156 = 10 and 487 - 292 = 195.
    for (const Case& c : {Case{ParameterId::MaxOutputCurrent, 80, 80, "80"},
                          Case{ParameterId::UnderVoltage, 166, 10, "17.0"},
                          Case{ParameterId::OverVoltage, 487, 195, "50.0"},
                          Case{ParameterId::ThrottleUpRate, 3, 3, "3"},
                          Case{ParameterId::ThrottleDownRate, 7, 7, "7"},
                          Case{ParameterId::BrakeCurrent, 60, 60, "60"}}) {
        const Parameter& p = GetParameter(c.id);
        SCOPED_TRACE(p.Label());
        EXPECT_EQ(p.Position(c.stored, row), c.position);
        // Position and Stored have to undo each other, or a value that was only shown and saved
        // again would change.
        EXPECT_EQ(p.Stored(c.position, row), c.stored);
        EXPECT_EQ(p.LabelText(c.position, row), c.label);
    }
}

TEST(Parameters, DefaultsPutOverVoltageAtTheModelsMaximumAndUnderVoltageAtItsMinimum)
{
    const Parameter& under = GetParameter(ParameterId::UnderVoltage);
    const Parameter& over = GetParameter(ParameterId::OverVoltage);
    const ModelInfo& row = LookupModel(3);
    // For model code 3 the default position is 585, which shows as 90.0, and the under voltage
    // default is position 0.
    EXPECT_EQ(over.LabelText(static_cast<uint16_t>(over.DefaultPosition(row)), row), "90.0");
    EXPECT_EQ(under.LabelText(static_cast<uint16_t>(under.DefaultPosition(row)), row), "16.0");
    EXPECT_EQ(over.DefaultPosition(LookupModel(8)), 146);
}

TEST(Parameters, ABytePositionIsStoredAsItsLowByte)
{
    const Parameter& current = GetParameter(ParameterId::MaxOutputCurrent);
    const ModelInfo& row = LookupModel(0);
    EXPECT_EQ(current.Stored(100, row), 100);
    // 0x12C is 300, and its low byte 0x2C is 44. Stored does not limit the position, so a caller
    // with a value that may be out of range needs Clamp first.
    EXPECT_EQ(current.Stored(0x12C, row), 0x2C);
}

TEST(Parameters, ClampBringsAPositionAboveTheRangeToTheMaximum)
{
    const ModelInfo& row = LookupModel(0);
    const Parameter& down = GetParameter(ParameterId::ThrottleDownRate);
    // A controller can hold a byte above the slider's range: 20 has to come back as 15.
    EXPECT_EQ(down.Clamp(down.Position(20, row), row), 15);
    EXPECT_EQ(down.Clamp(15, row), 15);
    EXPECT_EQ(down.Clamp(4, row), 4);
    const Parameter& under = GetParameter(ParameterId::UnderVoltage);
    // 1000 - 156 = 844 is cut to 234. The count 100 in the next check lies 56 below the minimum;
    // as a plain unsigned 16-bit difference that would be 65480, so Clamp has to tell it from a
    // position that is too high.
    EXPECT_EQ(under.Clamp(under.Position(1000, row), row), 234);
    // Below the minimum is the minimum, not the maximum.
    EXPECT_EQ(under.Clamp(under.Position(100, row), row), 0);
    EXPECT_EQ(under.LabelText(under.Clamp(under.Position(100, row), row), row), "16.0");
}

TEST(Parameters, A16_30ControllerShowsItsOwnMinimum)
{
    const ModelInfo& row = LookupModel(8);
    const Parameter& under = GetParameter(ParameterId::UnderVoltage);
    EXPECT_EQ(under.LabelText(under.Position(83, row), row), "8.5");
    // 73 is the under voltage maximum of this row. It shows the same 16.0 that a 40-60 row shows
    // at position 0, so the label depends on the row as well as on the position.
    EXPECT_EQ(under.LabelText(73, row), "16.0");
}

TEST(Parameter, VoltsShowAsPrintfShowsThemInTheCLocale)
{
    // Every position of every threshold slider of every model row.
    for (const ModelInfo& row : ModelTable())
        for (ParameterId id : {ParameterId::UnderVoltage, ParameterId::OverVoltage}) {
            const Parameter& p = GetParameter(id);
            for (int position = 0; position <= p.Maximum(row); ++position) {
                const auto at = static_cast<uint16_t>(position);
                char expected[32];
                // snprintf follows LC_NUMERIC, so the expected text has a point only while the
                // numeric locale is one such as "C". A test that changes the locale must therefore
                // put it back.
                std::snprintf(expected, sizeof expected, "%.1f",
                              ThresholdVolts(p.GetThreshold(), at, row));
                // Fatal, so that a wrong formula stops at its first position and does not report
                // every one.
                ASSERT_EQ(p.LabelText(at, row), expected) << row.Name() << " " << position;
            }
        }
}

TEST(Parameter, VoltsKeepTheirPointUnderACommaLocale)
{
    // The copy is needed because the text setlocale returns may not survive the next call.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const ModelInfo& row = LookupModel(0);
    const std::string label = GetParameter(ParameterId::UnderVoltage).LabelText(10, row);
    // Restored before the check, so the comparison and later tests run under the old locale.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(label, "17.0");
}
