// The Control Panel and `dynaskop-cli info` read a controller the same way,
// so they show the same voltage thresholds for the same stored values, also
// where the page brings an under voltage beyond its slider down below the
// over voltage; and `set` judges a new value against what they show.
#include "cli/run.h"
#include "model/eepromcells.h"
#include "tests/pages/controlfixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct ThresholdCase {
    uint16_t storedUnder;
    uint16_t storedOver;
    const char* shownUnder;
    const char* shownOver;
};

class InfoAndPageTest : public ControlPageTest {
protected:
    // Runs the command-line tool on the same controller; the page's line is
    // closed meanwhile, as two programs cannot share it.
    int RunCli(std::vector<std::string> args, std::string& out)
    {
        link.Close();
        args.insert(args.begin(), {"--port", sim.SlavePath(), "--retry-delay", "50"});
        std::ostringstream outStream;
        std::ostringstream errStream;
        const int code = ::Run(args, outStream, errStream);
        out = outStream.str();
        EXPECT_TRUE(link.Open(sim.SlavePath()).Opened());
        EXPECT_EQ(errStream.str(), "");
        return code;
    }

    // The shown field of one of info's lines: "under-voltage 456 30.0 Volts".
    static std::string Shown(const std::string& info, const std::string& key)
    {
        std::istringstream lines(info);
        std::string name;
        std::string stored;
        std::string shown;
        std::string rest;
        while (lines >> name >> stored >> shown && std::getline(lines, rest))
            if (name == key)
                return shown;
        return "(no " + key + ")";
    }
};

class ControlAgreesWithInfoTest : public InfoAndPageTest,
                                  public testing::WithParamInterface<ThresholdCase> {};

TEST_P(ControlAgreesWithInfoTest, BothShowTheSameThresholds)
{
    const ThresholdCase c = GetParam();
    SetStored16(eeprom::kUnderVoltageLow, c.storedUnder);
    SetStored16(eeprom::kOverVoltageLow, c.storedOver);

    std::string info;
    ASSERT_EQ(RunCli({"info"}, info), 0);
    Activate();

    EXPECT_EQ(Text(controlpanel::kUnderVoltageValue).toStdString(), c.shownUnder);
    EXPECT_EQ(Text(controlpanel::kOverVoltageValue).toStdString(), c.shownOver);
    EXPECT_EQ(Shown(info, "under-voltage"), c.shownUnder);
    EXPECT_EQ(Shown(info, "over-voltage"), c.shownOver);
}

// The factory controller is a ZL-100.
INSTANTIATE_TEST_SUITE_P(
    StoredPairs, ControlAgreesWithInfoTest,
    testing::Values(ThresholdCase{166, 487, "17.0",
                                  "50.0"}, // as the factory left it
                                           // An under voltage beyond its slider comes down to its
                                           // end, and below the over voltage where that is lower.
                    ThresholdCase{456, 342, "35.1", "35.1"},
                    ThresholdCase{456, 292, "30.0", "30.0"},
                    // One within its range is shown as it is, even above the
                    // over voltage.
                    ThresholdCase{300, 292, "30.8", "30.0"}));

TEST_F(InfoAndPageTest, SetJudgesAgainstTheUnderVoltageThePageShows)
{
    // The page shows 30.0 V for both, so 35 V is above the under voltage.
    SetStored16(eeprom::kUnderVoltageLow, 456);
    SetStored16(eeprom::kOverVoltageLow, 292);
    std::string out;
    EXPECT_EQ(RunCli({"set", "over-voltage", "35"}, out), 0);
    Activate();
    EXPECT_EQ(Text(controlpanel::kOverVoltageValue).toStdString(), "35.0");
}

} // namespace
