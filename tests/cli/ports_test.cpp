// `ports` through Run, the tool's own output path, with the machine's list
// replaced by one the test gives: no ports at all, and two USB adapters.
#include "cli/run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

// The ids are numbers here and expected in the output as four lowercase hex digits, 0x10C4 as
// 10c4. Serial numbers are text, so the zeros of "0001" must survive. The initializers stop at the
// transport, and the JSON test expects system_console false for both entries.
const std::vector<PresentPort> kTwoAdapters = {
    {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K1ABC", 0x0403, 0x6001, "usb"},
    {"/dev/ttyUSB1", "CP2102 USB to UART Bridge Controller", "Silicon Labs", "0001", 0x10C4, 0xEA60,
     "usb"},
};

class PortsTest : public testing::Test {
protected:
    // Clears both streams and the counter first, so a test may call this several times and each
    // check sees the last run alone.
    int RunWith(const std::vector<std::string>& args, std::vector<PresentPort> present)
    {
        out.str("");
        err.str("");
        listed = 0;
        RunEnvironment environment;
        // The list is captured by copy and each call returns a fresh copy, while the counter
        // belongs to the fixture, which outlives this call.
        environment.listPorts = [this, present] {
            ++listed;
            return present;
        };
        // The leading :: is needed: a plain Run would find the private member testing::Test::Run
        // before the tool's function.
        return ::Run(args, out, err, environment);
    }

    std::ostringstream out;
    std::ostringstream err;
    // Counts calls of listPorts, not ports: 1 after listing two adapters, 0 when the command ended
    // without asking.
    int listed = 0;
};

TEST_F(PortsTest, TextIsOneSummaryLineAPortInTheListsOrder)
{
    ASSERT_EQ(RunWith({"ports"}, kTwoAdapters), 0) << err.str();
    EXPECT_EQ(out.str(),
              "/dev/ttyUSB0  FT232R USB UART (0403:6001, serial A10K1ABC)\n"
              "/dev/ttyUSB1  CP2102 USB to UART Bridge Controller (10c4:ea60, serial 0001)\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(listed, 1);
}

TEST_F(PortsTest, JsonIsOneArrayOnOneLineWithIdsAsHexText)
{
    std::vector<PresentPort> present = kTwoAdapters;
    // The two {} leave the ids without a value, which must come out as null, whereas empty strings
    // stay "".
    present.push_back({"/dev/ttyS0", "", "", "", {}, {}, "native", true});
    ASSERT_EQ(RunWith({"--json", "ports"}, present), 0) << err.str();
    EXPECT_EQ(out.str(),
              "[{\"path\":\"/dev/ttyUSB0\",\"description\":\"FT232R USB UART\","
              "\"manufacturer\":\"FTDI\",\"serial_number\":\"A10K1ABC\","
              "\"usb_vendor_id\":\"0403\",\"usb_product_id\":\"6001\",\"transport\":\"usb\","
              "\"system_console\":false},"
              "{\"path\":\"/dev/ttyUSB1\",\"description\":\"CP2102 USB to UART Bridge Controller\","
              "\"manufacturer\":\"Silicon Labs\",\"serial_number\":\"0001\","
              "\"usb_vendor_id\":\"10c4\",\"usb_product_id\":\"ea60\",\"transport\":\"usb\","
              "\"system_console\":false},"
              "{\"path\":\"/dev/ttyS0\",\"description\":\"\",\"manufacturer\":\"\","
              "\"serial_number\":\"\",\"usb_vendor_id\":null,\"usb_product_id\":null,"
              "\"transport\":\"native\",\"system_console\":true}]\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(PortsTest, TheSystemConsoleIsMarkedNotOfferedPlainly)
{
    std::vector<PresentPort> present = kTwoAdapters;
    present.insert(present.begin(), {"/dev/ttyS0", "", "", "", {}, {}, "native", true});
    // begin() is taken anew because the insert before may have moved the elements. The order is
    // now ttyS0, ttyS1, ttyUSB0, ttyUSB1, covering a console without and with a description.
    present.insert(present.begin() + 1, {"/dev/ttyS1", "16550A", "", "", {}, {}, "native", true});
    ASSERT_EQ(RunWith({"ports"}, present), 0) << err.str();
    EXPECT_EQ(out.str(),
              "/dev/ttyS0  (system console)\n"
              "/dev/ttyS1  16550A (system console)\n"
              "/dev/ttyUSB0  FT232R USB UART (0403:6001, serial A10K1ABC)\n"
              "/dev/ttyUSB1  CP2102 USB to UART Bridge Controller (10c4:ea60, serial 0001)\n");
}

TEST_F(PortsTest, NoPortsIsAnAnswerNotAFailure)
{
    EXPECT_EQ(RunWith({"ports"}, {}), 0);
    EXPECT_EQ(out.str(), "no serial ports found\n");
    EXPECT_EQ(err.str(), "");

    // With --json an empty list is still an array, so a script can parse the output without a
    // special case.
    EXPECT_EQ(RunWith({"ports", "--json"}, {}), 0);
    EXPECT_EQ(out.str(), "[]\n");
    EXPECT_EQ(err.str(), "");
}

// A device's strings come from its firmware: bytes that are not UTF-8 are
// replaced in the JSON rather than ending the command.
TEST_F(PortsTest, JsonSurvivesADeviceStringThatIsNotUtf8)
{
    // A lone 0xE9 opens a three-byte UTF-8 sequence that never completes, so exactly one U+FFFD
    // takes its place.
    ASSERT_EQ(
        RunWith({"ports", "--json"}, {{"/dev/ttyUSB0", "Caf\xE9", "", "", 0x0403, 0x6001, "usb"}}),
        0)
        << err.str();
    const nlohmann::json ports = nlohmann::json::parse(out.str());
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0]["description"], "Caf\xEF\xBF\xBD"); // U+FFFD
    EXPECT_EQ(ports[0]["usb_product_id"], "6001");
}

TEST_F(PortsTest, RefusedCommandLineIsAUsageErrorThatListsNothing)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"ports", "--bogus"},
                                               {"ports", "/dev/ttyUSB0"},
                                               {"ports", "--table"},
                                               {"ports", "--json=yes"},
                                               {"ports", "--count", "2"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(RunWith(args, kTwoAdapters), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str().rfind("dynaskop-cli: ", 0), 0u) << err.str();
        // The first newline being the last character means exactly one line. Empty text would pass
        // here, as npos equals size() - 1 when the size is 0, but the prefix check above catches
        // it.
        EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
        EXPECT_EQ(listed, 0);
    }
}

TEST_F(PortsTest, HelpDescribesTheCommandWithoutListing)
{
    ASSERT_EQ(RunWith({"ports", "--help"}, kTwoAdapters), 0);
    EXPECT_EQ(out.str().rfind("Usage: dynaskop-cli [options] ports [--json]\n", 0), 0u)
        << out.str();
    // Adapters were supplied, so a count of 0 shows that help is answered before the ports are
    // asked for.
    EXPECT_EQ(listed, 0);
}

} // namespace
