// The parameter-set file: what it holds for a person to read, that it reads
// back to the same set, and a table of the files it refuses, each with the
// field named.
#include "model/builtincurves.h"
#include "model/parametersetfile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string>

using nlohmann::json;

namespace {

// The factory controller's settings, as a backup of it holds them.
ParameterSet FactorySet()
{
    ParameterSet set;
    set.modelCode = 0;
    set.modelName = "ZL-100";
    set.time = "2026-12-24 09:30:00";
    set.toolVersion = "2.0.0.19";
    // The order is that of the Control Panel's page: maximum current, under voltage, over voltage,
    // throttle up, throttle down, brake current. The second and third are counts, 17.0 V and 50.0
    // V on this model.
    set.stored = {80, 166, 487, 3, 7, 60};
    set.switchByte = 2;
    set.sensorType = 255;
    set.optionalInputsMayChange = true;
    set.table = kLinearTable;
    // The name has to match the table above, because reading a file derives the name from the
    // values. Any other name would make the round trip below return a different set.
    set.curveName = "Linear";
    return set;
}

json FactoryJson()
{
    // Starting from the writer's own output means the refusal cases change a file that is known to
    // be complete, and new fields reach them without a second sample to maintain.
    return json::parse(ParameterSetToJson(FactorySet()));
}

TEST(ParameterSetFile, StoredValuesStandBesideWhatTheyMean)
{
    // The object is const, so indexing it cannot quietly add a missing key. The keys used here
    // must exist, as nlohmann's const operator[] does not allow for an absent one.
    const json file = FactoryJson();
    EXPECT_EQ(file["format"], 1);
    EXPECT_EQ(file["model"], json({{"code", 0}, {"name", "ZL-100"}}));
    EXPECT_EQ(
        file["parameters"]["under_voltage"],
        json({{"stored", 166}, {"position", 10}, {"volts", "17.0"}, {"shown", "17.0 Volts"}}));
    // Whole objects are compared, so an extra member fails as well. Only the thresholds carry
    // "volts"; a byte parameter has just the stored value, the position and the shown text.
    EXPECT_EQ(file["parameters"]["max_output_current"],
              json({{"stored", 80}, {"position", 80}, {"shown", "80 %"}}));
    // Stored 2 has only bit 1 set, and it appears as plug brake on and high pedal disable off.
    EXPECT_EQ(file["switches"],
              json({{"stored", 2}, {"high_pedal_disable", false}, {"plug_brake", true}}));
    EXPECT_EQ(file["sensor_type"], json({{"stored", 255}, {"name", "0 - 5k\u03a9"}}));
    EXPECT_EQ(file["throttle_table"]["curve"], "Linear");
    EXPECT_EQ(file["throttle_table"]["values"].size(), 256u);
}

TEST(ParameterSetFile, ASetReadsBackAsItWasWritten)
{
    const ParameterSetParse parse = ParameterSetFromJson(ParameterSetToJson(FactorySet()));
    // The set must be present before it is dereferenced below, and on failure the parser's message
    // explains why it is not.
    ASSERT_TRUE(parse.set) << parse.error;
    EXPECT_EQ(*parse.set, FactorySet());

    ParameterSet noTable = FactorySet();
    // A set may lack a throttle table. The curve name is cleared with it, since without values
    // there is nothing to recognise a curve from.
    noTable.table.reset();
    noTable.curveName.clear();
    const ParameterSetParse without = ParameterSetFromJson(ParameterSetToJson(noTable));
    ASSERT_TRUE(without.set) << without.error;
    EXPECT_EQ(*without.set, noTable);
}

TEST(ParameterSetFile, TheCurveIsRecognisedFromTheValuesNotTakenFromTheName)
{
    json file = FactoryJson();
    // One changed entry is enough to leave the linear curve. The file still says "Linear" under
    // "curve", so "Custom" can only have come from the values.
    file["throttle_table"]["values"][100] = 0;
    const ParameterSetParse parse = ParameterSetFromJson(file.dump());
    ASSERT_TRUE(parse.set) << parse.error;
    EXPECT_EQ(parse.set->curveName, "Custom");
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The error is compared in full, which makes the wording and the path to the field
// part of the contract.
struct BadFile {
    const char* name;
    std::function<void(json&)> change; // applied to a good file
    std::string error;
};

// GoogleTest uses this to print a case by its name; without it the parameter would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const BadFile& c)
{
    return os << c.name;
}

class RefusedFile : public testing::TestWithParam<BadFile> {};

TEST_P(RefusedFile, NamesTheField)
{
    json file = FactoryJson();
    // The change works on a fresh copy for each case, so no case sees the damage done by another.
    GetParam().change(file);
    const ParameterSetParse parse = ParameterSetFromJson(file.dump());
    EXPECT_FALSE(parse.set);
    EXPECT_EQ(parse.error, GetParam().error);
}

// Most cases spoil a single field of a good file, so the message must name that field. Where one
// change breaks two rules, the expected text also fixes the order of checks: a stored under
// voltage of 155 no longer agrees with position 10 either, yet its range is reported first.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFile,
    testing::Values(
        BadFile{"NotAnObject",
                [](json& j) {
                    j = json::array({1, 2});
                },
                "file: a JSON object expected"},
        BadFile{"FutureFormat", [](json& j) { j["format"] = 2; },
                "format: version 2 is not known (1 expected)"},
        BadFile{"FormatMissing", [](json& j) { j.erase("format"); }, "format: missing"},
        BadFile{"FormatAString", [](json& j) { j["format"] = "1"; }, "format: an integer expected"},
        BadFile{"ModelCodeAboveAByte", [](json& j) { j["model"]["code"] = 256; },
                "model.code: 256 is outside 0-255"},
        BadFile{"ModelNameMissing", [](json& j) { j["model"].erase("name"); },
                "model.name: missing"},
        BadFile{"ParametersMissing", [](json& j) { j.erase("parameters"); }, "parameters: missing"},
        BadFile{"ParameterMissing", [](json& j) { j["parameters"].erase("brake_current"); },
                "parameters.brake_current: missing"},
        BadFile{"StoredAFraction",
                [](json& j) { j["parameters"]["max_output_current"]["stored"] = 80.5; },
                "parameters.max_output_current.stored: an integer expected"},
        BadFile{"RateAboveItsRange",
                [](json& j) {
                    // Stored value and position move together to 16, which leaves the range as the
                    // only thing to complain about and not a disagreement between the two.
                    j["parameters"]["throttle_up_rate"]["stored"] = 16;
                    j["parameters"]["throttle_up_rate"]["position"] = 16;
                },
                "parameters.throttle_up_rate.stored: 16 is outside 0-15"},
        BadFile{"NegativeCurrent", [](json& j) { j["parameters"]["brake_current"]["stored"] = -1; },
                "parameters.brake_current.stored: -1 is outside 0-100"},
        BadFile{
            "HugeNumber",
            [](json& j) { j["parameters"]["brake_current"]["stored"] = 18446744073709551615ull; },
            "parameters.brake_current.stored: 18446744073709551615 is outside 0-100"},
        // ZL-100's under voltage runs from 156 (16.0 V) to 390 (40.0 V).
        BadFile{"UnderVoltageBelowTheModelsRow",
                [](json& j) { j["parameters"]["under_voltage"]["stored"] = 155; },
                "parameters.under_voltage.stored: 155 is outside 156-390"},
        BadFile{"PositionDisagreesWithStored",
                [](json& j) { j["parameters"]["under_voltage"]["position"] = 11; },
                "parameters.under_voltage.position: 11 does not agree with stored 166 "
                "(position 10)"},
        BadFile{"UnderAboveOver",
                [](json& j) {
                    // Each threshold is valid alone: 390 is 156 + 234, the top of the under
                    // voltage range, and 292 is position 0 of the over voltage. Only the
                    // comparison of the two can refuse the file. The new objects have no "volts"
                    // or "shown", so the reader gets this far without needing them.
                    j["parameters"]["under_voltage"] = {{"stored", 390}, {"position", 234}};
                    j["parameters"]["over_voltage"] = {{"stored", 292}, {"position", 0}};
                },
                "parameters.under_voltage: 40.0 Volts shows above the over voltage 30.0 Volts"},
        BadFile{"SwitchByteAString", [](json& j) { j["switches"]["stored"] = "2"; },
                "switches.stored: an integer expected"},
        BadFile{"SensorTypeMissing", [](json& j) { j.erase("sensor_type"); },
                "sensor_type: missing"},
        BadFile{"SensorTypeAboveAByte", [](json& j) { j["sensor_type"]["stored"] = 300; },
                "sensor_type.stored: 300 is outside 0-255"},
        BadFile{"OptionsNotABoolean", [](json& j) { j["optional_inputs_may_change"] = 1; },
                "optional_inputs_may_change: true or false expected"},
        BadFile{"TableShort", [](json& j) { j["throttle_table"]["values"].erase(255); },
                "throttle_table.values: 255 entries, 256 expected"},
        BadFile{"TableLong", [](json& j) { j["throttle_table"]["values"].push_back(255); },
                "throttle_table.values: 257 entries, 256 expected"},
        BadFile{"TableEntryAboveAByte", [](json& j) { j["throttle_table"]["values"][7] = 256; },
                "throttle_table.values[7]: 256 is outside 0-255"},
        BadFile{"TableNotAnObject", [](json& j) { j["throttle_table"] = json::array(); },
                "throttle_table: an object or null expected"}),
    [](const testing::TestParamInfo<BadFile>& p) { return p.param.name; });

TEST(ParameterSetFile, TextThatIsNoFileIsRefusedAsTheFile)
{
    EXPECT_EQ(ParameterSetFromJson("").error, "file: empty");
    EXPECT_EQ(ParameterSetFromJson(" \n").error, "file: empty");
    // Only the start of the message is checked, with rfind at position 0, because the rest
    // describes the parse failure in detail and may vary.
    EXPECT_EQ(ParameterSetFromJson("{\"format\": 1,").error.rfind("file: not JSON (", 0), 0u);
    // The number 1e999 is well-formed JSON but too large for a double, and it is reported in the
    // same way as broken syntax.
    EXPECT_EQ(ParameterSetFromJson("{\"format\": 1e999}").error.rfind("file: not JSON (", 0), 0u);
    // An object followed by blanks is valid JSON, so only its length can cause this refusal: 2 +
    // 65536 + 1 = 65539 bytes. The size must be tested before the contents, or the message would
    // be about the missing format.
    const std::string huge(kParameterSetMaxBytes + 1, ' ');
    EXPECT_EQ(ParameterSetFromJson("{}" + huge).error, "file: 65539 bytes, at most 65536 expected");
}

} // namespace
