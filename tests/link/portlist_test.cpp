// The ports present on the machine: the one-line summary a drop-down shows,
// the order of the list, and the machine's own list as libserialport gives
// it, with a simulated controller's pty open beside it.
#include "link/portlist.h"
#include "sim/simcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

namespace {

PresentPort Usb(std::string path, std::string description, std::string manufacturer,
                std::string serial, std::optional<uint16_t> vid, std::optional<uint16_t> pid)
{
    return {std::move(path),
            std::move(description),
            std::move(manufacturer),
            std::move(serial),
            vid,
            pid,
            "usb"};
}

struct SummaryCase {
    const char* what;
    PresentPort port;
    const char* summary;
};

std::ostream& operator<<(std::ostream& os, const SummaryCase& c)
{
    return os << c.what;
}

class PortSummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(PortSummaryTest, SaysWhatIsKnownOnOneLine)
{
    EXPECT_EQ(PortSummary(GetParam().port), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortSummaryTest,
    testing::Values(
        SummaryCase{"every field",
                    Usb("/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K1ABC", 0x0403, 0x6001),
                    "/dev/ttyUSB0  FT232R USB UART (0403:6001, serial A10K1ABC)"},
        SummaryCase{"ids with leading zeros and hex letters",
                    Usb("/dev/ttyUSB3", "CP2102", "", "", 0x10C4, 0x00A0),
                    "/dev/ttyUSB3  CP2102 (10c4:00a0)"},
        SummaryCase{
            "vendor without serial",
            Usb("/dev/ttyACM0", "Arduino Uno", "Arduino (www.arduino.cc)", "", 0x2341, 0x0043),
            "/dev/ttyACM0  Arduino Uno (2341:0043)"},
        SummaryCase{"no USB ids",
                    {"/dev/rfcomm0", "HC-06", "", "", {}, {}, "bluetooth"},
                    "/dev/rfcomm0  HC-06"},
        SummaryCase{"no description: the manufacturer names it",
                    Usb("/dev/ttyUSB1", "", "Prolific Technology Inc.", "", 0x067B, 0x2303),
                    "/dev/ttyUSB1  Prolific Technology Inc. (067b:2303)"},
        SummaryCase{"no name at all", Usb("/dev/ttyUSB2", "", "", "0001", 0x1A86, 0x7523),
                    "/dev/ttyUSB2  (1a86:7523, serial 0001)"},
        SummaryCase{"serial without ids", Usb("/dev/ttyUSB4", "Adapter", "", "X9", {}, {}),
                    "/dev/ttyUSB4  Adapter (serial X9)"},
        SummaryCase{"a vendor id alone is no pair to show",
                    Usb("/dev/ttyUSB5", "Adapter", "", "", 0x0403, {}), "/dev/ttyUSB5  Adapter"},
        SummaryCase{"nothing known", {"/dev/ttyS0", "", "", "", {}, {}, "native"}, "/dev/ttyS0"},
        SummaryCase{"the system console, nothing else known",
                    {"/dev/ttyS0", "", "", "", {}, {}, "native", true},
                    "/dev/ttyS0  (system console)"},
        SummaryCase{"the system console on an adapter",
                    {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A1", 0x0403, 0x6001, "usb", true},
                    "/dev/ttyUSB0  FT232R USB UART (0403:6001, serial A1) (system console)"},
        SummaryCase{"line breaks in a device's strings",
                    Usb("/dev/ttyUSB6", "Two\nLines\r", "", "S\t1", 0x0403, 0x6015),
                    "/dev/ttyUSB6  Two Lines  (0403:6015, serial S 1)"}));

TEST(PortPathBefore, DigitRunsCompareByValue)
{
    const std::vector<std::pair<const char*, const char*>> ordered = {
        {"/dev/ttyS2", "/dev/ttyS10"},     {"/dev/ttyS9", "/dev/ttyS10"},
        {"/dev/ttyS1", "/dev/ttyS2"},      {"/dev/ttyACM9", "/dev/ttyS0"},
        {"/dev/ttyS3", "/dev/ttyUSB0"},    {"/dev/ttyUSB", "/dev/ttyUSB0"},
        {"/dev/ttyUSB2", "/dev/ttyUSB10"}, {"/dev/ttyS1", "/dev/ttyS1a"},
        {"/dev/ttyS01", "/dev/ttyS1"}, // equal in value: the text decides
        {"/dev/ttyS1", "/dev/ttyS002"},
    };
    for (const auto& [a, b] : ordered) {
        EXPECT_TRUE(PortPathBefore(a, b)) << a << " before " << b;
        EXPECT_FALSE(PortPathBefore(b, a)) << b << " not before " << a;
    }
    for (const char* path : {"/dev/ttyS0", "/dev/ttyUSB10", ""})
        EXPECT_FALSE(PortPathBefore(path, path)) << path;

    std::vector<std::string> paths = {"/dev/ttyUSB10", "/dev/ttyS1",   "/dev/ttyUSB2",
                                      "/dev/ttyS0",    "/dev/ttyACM0", "/dev/ttyUSB1"};
    std::sort(paths.begin(), paths.end(), PortPathBefore);
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1",
                                               "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
}

// The machine's own list. What is on it differs from machine to machine;
// what holds everywhere is checked. Under AddressSanitizer this also finds a
// list that is not given back to libserialport.
TEST(ListPresentPorts, NamesDevicesThatExistInOrderAndNoPty)
{
    sim::SimController sim;
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    ASSERT_EQ(sim.SlavePath().rfind("/dev/pts/", 0), 0u) << sim.SlavePath();

    const std::vector<PresentPort> ports = ListPresentPorts();
    std::set<std::string> paths;
    for (const PresentPort& p : ports) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(p.path.rfind("/dev/", 0), 0u);
        EXPECT_TRUE(std::filesystem::exists(p.path));
        // A pty has no place under /sys/class/tty, where libserialport
        // looks; the simulator's is typed in as a path.
        EXPECT_NE(p.path.rfind("/dev/pts/", 0), 0u);
        EXPECT_TRUE(p.transport == "usb" || p.transport == "native" || p.transport == "bluetooth");
        if (p.transport != "usb") {
            EXPECT_EQ(p.usbVendorId, std::nullopt);
            EXPECT_EQ(p.usbProductId, std::nullopt);
            EXPECT_EQ(p.manufacturer, "");
            EXPECT_EQ(p.serialNumber, "");
        }
        // libserialport's stand-in description, the device's own name, says
        // nothing the path does not.
        EXPECT_NE(p.description, p.path.substr(p.path.rfind('/') + 1));
        EXPECT_TRUE(paths.insert(p.path).second) << "listed twice";
    }
    EXPECT_EQ(paths.count(sim.SlavePath()), 0u);

    // Asked again, the same devices. Under LeakSanitizer the repeats also
    // show a list that is not handed back to libserialport: the last one's
    // pointer may linger on the stack, the earlier ones' cannot.
    const auto pathsOf = [](const std::vector<PresentPort>& list) {
        std::vector<std::string> names;
        for (const PresentPort& p : list)
            names.push_back(p.path);
        return names;
    };
    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(pathsOf(ListPresentPorts()), pathsOf(ports));
    EXPECT_TRUE(
        std::is_sorted(ports.begin(), ports.end(), [](const PresentPort& a, const PresentPort& b) {
            return PortPathBefore(a.path, b.path);
        }));
}

} // namespace
