// How a port's name becomes the device opened, on the platform the tests
// are built for.
#include "link/portname.h"

#include <gtest/gtest.h>

TEST(PortName, ComNumberTakesAnyCaseAndOnlyItsRange)
{
    struct Case {
        const char* name;
        int max;
        int number;
    };
    // A result of 0 means the name is no COM port in range. A leading zero is refused, and so is a
    // fourth digit even where max would allow it: COM1000 with 9999 gives 0.
    const Case cases[] = {
        {"COM1", 9, 1},       {"com9", 9, 9},     {"CoM5", 256, 5},  {"COM10", 9, 0},
        {"COM256", 256, 256}, {"COM257", 256, 0}, {"COM0", 256, 0},  {"COM01", 256, 0},
        {"COM", 256, 0},      {"COM1a", 256, 0},  {"XCOM1", 256, 0}, {"COM1000", 9999, 0},
        {"", 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComPortNumber(c.name, c.max), c.number) << c.name;
}

#ifdef _WIN32
// Windows needs the prefix from COM10 up; DevicePathFor puts it before COM2 as well. A name that
// already has it gets no second one, and COM257, out of range, passes unchanged.
TEST(PortName, WindowsOpensEveryComPortThroughTheDeviceNamespace)
{
    EXPECT_EQ(DevicePathFor("COM2"), "\\\\.\\COM2");
    EXPECT_EQ(DevicePathFor("com12"), "\\\\.\\com12");
    EXPECT_EQ(DevicePathFor("COM256"), "\\\\.\\COM256");
    EXPECT_EQ(DevicePathFor("COM257"), "COM257");
    EXPECT_EQ(DevicePathFor("\\\\.\\COM3"), "\\\\.\\COM3");
    EXPECT_EQ(DevicePathFor("/dev/pts/4"), "/dev/pts/4");
    EXPECT_EQ(PortWithDevice("COM12"), "COM12");
    EXPECT_NE(std::string(PortNamingHelp()).find("COM1..COM256"), std::string::npos);
}
#else
// Device numbers are one less than COM numbers: COM2 is ttyS1. Names outside the nine pass through
// unchanged.
TEST(PortName, LinuxMapsTheFirstNineComNamesOntoTheBuiltInPorts)
{
    EXPECT_EQ(DevicePathFor("COM1"), "/dev/ttyS0");
    EXPECT_EQ(DevicePathFor("com9"), "/dev/ttyS8");
    EXPECT_EQ(DevicePathFor("COM10"), "COM10");
    EXPECT_EQ(DevicePathFor("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(PortWithDevice("COM2"), "COM2 (/dev/ttyS1)");
    EXPECT_EQ(PortWithDevice("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_NE(std::string(PortNamingHelp()).find("COM1..COM9 are /dev/ttyS0..ttyS8"),
              std::string::npos);
}
#endif
