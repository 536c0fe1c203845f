/*
 * Checks the names a user types for sensors, curves, settings and commands against the tables
 * behind them. Many tests go both ways, from a table entry to its name and back, so an entry added
 * without a usable name is caught here. The help text is searched for the same commands and
 * options, which ties it to the tables too.
 */
#include "cli/argumenttokens.h"
#include "cli/commandtable.h"
#include "cli/curvename.h"
#include "cli/helptext.h"
#include "cli/sensorname.h"
#include "cli/setcommand.h"
#include "cli/setting.h"
#include "model/parametertable.h"
#include "model/sensortype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

namespace {

// A text as typed and the code it stands for; an empty code means that the text is refused.
struct SensorCase {
    const char* text;
    std::optional<uint8_t> code;
};

// Lets the test framework print the text of a failing case instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SensorCase& c)
{
    return os << '"' << c.text << '"';
}

class ParseSensorTest : public testing::TestWithParam<SensorCase> {};

TEST_P(ParseSensorTest, TakesANameInAnyCaseOrAKnownCode)
{
    EXPECT_EQ(ParseSensor(GetParam().text), GetParam().code);
}

// Names ignore case but not spacing, so "0 - 5V" is refused. A number must be the code of a known
// sensor, not merely fit a byte: 7 is refused like 256, while 0xcc is 204, the code of "none".
INSTANTIATE_TEST_SUITE_P(
    Table, ParseSensorTest,
    testing::Values(SensorCase{"0-5k", 255}, SensorCase{"0-5K", 255}, SensorCase{"5k-0", 0},
                    SensorCase{"0-5v", 1}, SensorCase{"EZ-Inductive", 2}, SensorCase{"none", 204},
                    SensorCase{"255", 255}, SensorCase{"0", 0}, SensorCase{"0x02", 2},
                    SensorCase{"0xcc", 204}, SensorCase{"7", std::nullopt},
                    SensorCase{"256", std::nullopt}, SensorCase{"5V", std::nullopt},
                    SensorCase{"0 - 5V", std::nullopt}, SensorCase{"", std::nullopt}));

TEST(SensorNames, CoverEveryKnownTypeAndNameOthersUnknown)
{
    for (const SensorType& type : SensorTypes())
        EXPECT_NE(SensorNameFor(type.code), "unknown") << type.name;
    EXPECT_EQ(SensorNameFor(kSensorNone), "none");
    EXPECT_EQ(SensorNameFor(7), "unknown");
    // Parsing a listed name must give back its own code, so two entries cannot share a name.
    for (const SensorType& s : SensorCodes())
        EXPECT_EQ(ParseSensor(s.cliName), s.code);
}

TEST(CurveNames, OnlyTheBuiltInCurvesAreWritable)
{
    // The answer is the built-in spelling, whatever case was typed, and the S curve is found with
    // or without its hyphen. A shortened name such as "Lin" is not completed, and "Custom" names
    // no curve that could be written.
    EXPECT_EQ(WritableCurveName("Linear"), "Linear");
    EXPECT_EQ(WritableCurveName("scurve"), "SCurve");
    EXPECT_EQ(WritableCurveName("S-Curve"), "SCurve");
    EXPECT_EQ(WritableCurveName("PROGRESSIVE"), "Progressive");
    EXPECT_EQ(WritableCurveName("Inductive"), "Inductive");
    EXPECT_EQ(WritableCurveName("Custom"), std::nullopt);
    EXPECT_EQ(WritableCurveName("Lin"), std::nullopt);
}

TEST(SettingNames, NameEachParameterOnceAndFindThemAgain)
{
    for (const Parameter& p : Parameters()) {
        const Setting* s = FindSetting(ParameterName(p.Id()));
        // Stops the test before the null pointer would be read below.
        ASSERT_NE(s, nullptr) << p.Label();
        EXPECT_EQ(s->kind, SettingKind::Parameter);
        EXPECT_EQ(s->parameter, p.Id());
    }
    EXPECT_EQ(FindSetting("plug-brake")->kind, SettingKind::PlugBrake);
    EXPECT_EQ(FindSetting("high-pedal-disable")->kind, SettingKind::HighPedalDisable);
    // Unlike sensor and curve names, setting names are matched with their case.
    EXPECT_EQ(FindSetting("Max-Current"), nullptr);
}

TEST(HelpText, NamesEveryOptionAndCommand)
{
    const std::string help = ToolHelp();
    for (const CommandDescriptor* spec : Commands()) {
        // The blanks on both sides keep a longer name from standing in for a shorter one: "set" is
        // not satisfied by the line of "set-flash".
        EXPECT_NE(help.find(std::string("  ") + spec->name + " "), std::string::npos) << spec->name;
        EXPECT_NE(CommandHelp(*spec).find("Output"), std::string::npos) << spec->name;
    }
    std::string options = OptionNames();
    // Splits the names at ", ". After the last name find returns npos, which min cuts down to the
    // size, so the tail is taken whole; adding 2 then moves start past the end and the loop stops.
    for (std::size_t start = 0; start < options.size();) {
        const std::size_t end = std::min(options.find(", ", start), options.size());
        const std::string option = options.substr(start, end - start);
        EXPECT_NE(help.find(option), std::string::npos) << option;
        start = end + 2;
    }
}

// The argument count is what the "missing ADDR" refusal counts the
// synopsis by, and a name is found again by FindCommand.
TEST(CommandTable, EachEntryNamesItsArgumentsAndOptionsOnce)
{
    std::set<std::string> names;
    for (const CommandDescriptor* spec : Commands()) {
        EXPECT_TRUE(names.insert(spec->name).second) << spec->name;
        // Compares addresses: looking up the name must return this very entry, not an equal one.
        EXPECT_EQ(FindCommand(spec->name), spec);
        const std::string arguments = spec->arguments;
        // A negative count marks a command without a fixed number of arguments, so there is
        // nothing to compare. Otherwise the synopsis is counted by its blanks, one blank meaning
        // two words, and an empty synopsis counts as 0.
        if (spec->argumentCount >= 0) {
            const auto words =
                arguments.empty() ? 0 : std::count(arguments.begin(), arguments.end(), ' ') + 1;
            EXPECT_EQ(words, spec->argumentCount) << spec->name;
        }
        // Begins empty for each command, so two commands may share an option name but one may not
        // list it twice.
        std::set<std::string> options;
        for (const CommandOption& option : spec->options) {
            EXPECT_TRUE(options.insert(option.name).second) << spec->name << " " << option.name;
            EXPECT_NE(std::string(option.help), "") << option.name;
        }
    }
}

TEST(HelpText, SetQuotesTheThresholdRangesOfTheModelTable)
{
    const std::string help = CommandHelp(SetCommand());
    // Literal text, so a model that widens the lowest or highest threshold calls for a change here
    // as well.
    EXPECT_NE(help.find("(8.5-60.0 over all models)"), std::string::npos) << help;
    EXPECT_NE(help.find("(15.0-90.0 over all models)"), std::string::npos) << help;
}

} // namespace
