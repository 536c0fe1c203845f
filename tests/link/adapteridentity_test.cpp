// A USB adapter is known again by its identity, whatever the kernel names
// it when it comes back: the same ids and serial number, or without a
// serial number the same USB port; another serial number is another
// adapter. The watch finds it in a port list that changes.
#include "link/adapterwatch.h"
#include "link/usbportpath.h"
#include "tests/support/fakesysfs.h"
#include "tests/support/ptypair.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The description and maker are the same for each adapter built here, so a match or mismatch in
// the tests comes from the ids, the serial number or the USB port.
PresentPort Adapter(const std::string& path, const std::string& serial, const std::string& usbPort,
                    uint16_t vendor = 0x0403, uint16_t product = 0x6001)
{
    PresentPort port{path, "FT232R USB UART", "FTDI", serial, vendor, product, "usb"};
    port.usbPortPath = usbPort;
    return port;
}

// The identity is taken from the lost port and looked for in a list that holds the other one.
struct MatchCase {
    const char* name;
    PresentPort lost;
    PresentPort listed;
    bool same;
};

// GoogleTest prints a parameter through this operator in its messages; without it a struct like
// this is shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const MatchCase& c)
{
    return os << c.name;
}

class AdapterMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(AdapterMatchTest, TheSameAdapterIsFoundAndAnotherIsNot)
{
    const MatchCase& c = GetParam();
    const std::optional<AdapterIdentity> identity = IdentityOf(c.lost);
    ASSERT_TRUE(identity.has_value());
    // A port without USB ids stands first in the list, so the search has to pass over it and not
    // stop there.
    const PresentPort builtIn{"/dev/ttyS0", "", "", "", {}, {}, "native"};
    const std::optional<PresentPort> found = FindSameAdapter(*identity, {builtIn, c.listed});
    EXPECT_EQ(found.has_value(), c.same);
    // Half of the purpose is cases with no match, where there is no path to compare.
    if (found) {
        EXPECT_EQ(found->path, c.listed.path);
    }
}

// A serial number, once known, decides alone: the same adapter is found on another USB port, and
// one without a serial number on the old port is turned down. The USB port counts when neither
// side has a serial number.
INSTANTIATE_TEST_SUITE_P(
    Table, AdapterMatchTest,
    testing::Values(MatchCase{"SameSerialUnderANewName", Adapter("/dev/ttyUSB0", "A10K1ABC", "1-1"),
                              Adapter("/dev/ttyUSB1", "A10K1ABC", "1-2"), true},
                    MatchCase{"AnotherSerialNumber", Adapter("/dev/ttyUSB0", "A10K1ABC", "1-1"),
                              Adapter("/dev/ttyUSB0", "A10K1ABD", "1-1"), false},
                    MatchCase{"SerialNumberGone", Adapter("/dev/ttyUSB0", "A10K1ABC", "1-1"),
                              Adapter("/dev/ttyUSB0", "", "1-1"), false},
                    MatchCase{"AnotherProduct", Adapter("/dev/ttyUSB0", "A1", "1-1"),
                              Adapter("/dev/ttyUSB1", "A1", "1-1", 0x0403, 0x6015), false},
                    MatchCase{"AnotherVendor", Adapter("/dev/ttyUSB0", "A1", "1-1"),
                              Adapter("/dev/ttyUSB1", "A1", "1-1", 0x10c4, 0x6001), false},
                    MatchCase{"NoSerialSameUsbPort", Adapter("/dev/ttyUSB0", "", "1-1.2"),
                              Adapter("/dev/ttyUSB3", "", "1-1.2"), true},
                    MatchCase{"NoSerialAnotherUsbPort", Adapter("/dev/ttyUSB0", "", "1-1.2"),
                              Adapter("/dev/ttyUSB0", "", "1-1.3"), false},
                    MatchCase{"NoSerialButNowOne", Adapter("/dev/ttyUSB0", "", "1-1.2"),
                              Adapter("/dev/ttyUSB0", "X", "1-1.2"), false}),
    [](const testing::TestParamInfo<MatchCase>& p) { return std::string(p.param.name); });

TEST(AdapterIdentity, OnlyAUsbAdapterThatCanBeToldApartHasOne)
{
    // Either mark is enough by itself: a serial number without a USB port here, a USB port without
    // a serial number in the next line.
    EXPECT_TRUE(IdentityOf(Adapter("/dev/ttyUSB0", "A1", "")).has_value());
    EXPECT_TRUE(IdentityOf(Adapter("/dev/ttyUSB0", "", "1-1")).has_value());
    // Neither a serial number nor a place on the bus: any adapter of the
    // kind would pass for it.
    EXPECT_FALSE(IdentityOf(Adapter("/dev/ttyUSB0", "", "")).has_value());
    EXPECT_FALSE(IdentityOf({"/dev/ttyS0", "", "", "", {}, {}, "native"}).has_value());
    PresentPort vendorOnly = Adapter("/dev/ttyUSB0", "A1", "1-1");
    // The serial number and the USB port are still there, but without both ids there is no
    // identity.
    vendorOnly.usbProductId.reset();
    EXPECT_FALSE(IdentityOf(vendorOnly).has_value());
}

TEST(AdapterIdentity, TheEntryOfAPortIsFoundByItsPathOrThroughALink)
{
    // The pseudo-terminal supplies a device path that really exists, so the link made below can be
    // resolved.
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string link = dir.File("by-id-usb-FTDI_A1-if00-port0");
    std::filesystem::create_symlink(pty.SlavePath(), link);
    // The wanted entry stands second, so a search that simply took the first would return serial
    // number B.
    const std::vector<PresentPort> ports = {Adapter("/dev/ttyUSB9", "B", "1-3"),
                                            Adapter(pty.SlavePath(), "A1", "1-1")};
    for (const std::string& name : {pty.SlavePath(), link}) {
        const std::optional<PresentPort> entry = EntryOf(name, ports);
        ASSERT_TRUE(entry.has_value()) << name;
        EXPECT_EQ(entry->serialNumber, "A1");
    }
    // A path that does not exist gives no entry and no exception.
    EXPECT_FALSE(EntryOf(dir.File("nothing"), ports).has_value());
}

TEST(AdapterIdentity, TheUsbPortPathIsTheInterfaceTheTtyHangsBelow)
{
    FakeSysfs sysfs;
    ASSERT_TRUE(sysfs.Ok());
    sysfs.SetUsbPort("ttyUSB0", "1-1.2");
    sysfs.SetUsbPort("ttyUSB1", "3-4");
    EXPECT_EQ(UsbPortPath("/dev/ttyUSB0"), "1-1.2");
    EXPECT_EQ(UsbPortPath("/dev/ttyUSB1"), "3-4");
    // A tty without a USB port and a path without a device name both give an empty string, not an
    // error.
    EXPECT_EQ(UsbPortPath("/dev/ttyUSB2"), "");
    EXPECT_EQ(UsbPortPath("/dev/"), "");
}

TEST(AdapterIdentity, TheTextsNameTheDeviceAndTheLine)
{
    EXPECT_EQ(UnpluggedText("/dev/ttyUSB0"), "the serial adapter /dev/ttyUSB0 was unplugged");
    // The defaults are 9600 8N1, as the first text shows.
    LineSettings line;
    EXPECT_EQ(CameBackText("/dev/ttyUSB1", line),
              "/dev/ttyUSB1: open again, 9600 8N1 (the adapter came back)");
    line.baudRate = 19200;
    line.byteSize = 7;
    // Parity 2 is shown as E, so 7 data bits give 7E1.
    line.parity = 2;
    EXPECT_EQ(CameBackText("/dev/ttyUSB1", line),
              "/dev/ttyUSB1: open again, 19200 7E1 (the adapter came back)");
}

TEST(AdapterWatch, WaitsForTheSameAdapterInAListThatChanges)
{
    std::vector<PresentPort> present = {Adapter("/dev/ttyUSB0", "A1", "1-1")};
    int asked = 0;
    // The list is captured by reference, so each change to it below is what the watch sees when it
    // next asks.
    CAdapterWatch watch([&] {
        ++asked;
        return present;
    });
    watch.Opened("/dev/ttyUSB0");
    ASSERT_TRUE(watch.Adapter().has_value());
    EXPECT_FALSE(watch.Look().has_value()); // not lost: nothing to look for
    // Opening asked for the list once, to learn the adapter; looking while nothing is lost does
    // not ask again.
    EXPECT_EQ(asked, 1);

    watch.Lost();
    EXPECT_TRUE(watch.Waiting());
    present.clear();
    EXPECT_FALSE(watch.Look().has_value());
    // Another adapter of the kind, and then the same one under a new name.
    present = {Adapter("/dev/ttyUSB0", "A2", "1-1")};
    // The old device name is back, but with serial number A2, so the name alone does not end the
    // search.
    EXPECT_FALSE(watch.Look().has_value());
    present.push_back(Adapter("/dev/ttyUSB1", "A1", "1-4"));
    EXPECT_EQ(watch.Look(), "/dev/ttyUSB1");
    // Finding the adapter does not end the wait. The watch stays in it until Opened is called, so
    // an open that fails can be tried again.
    EXPECT_TRUE(watch.Waiting());
    watch.Opened("/dev/ttyUSB1");
    EXPECT_FALSE(watch.Waiting());
    EXPECT_EQ(watch.Adapter()->serialNumber, "A1");

    watch.Lost();
    // The adapter is still in the list, so finding nothing below is due to Forget and not to a
    // missing port.
    watch.Forget();
    EXPECT_FALSE(watch.Waiting());
    EXPECT_FALSE(watch.Look().has_value());
}

TEST(AdapterWatch, ALineThatIsNoKnownAdapterIsNeverWaitedFor)
{
    std::vector<PresentPort> present = {{"/dev/ttyS0", "", "", "", {}, {}, "native"}};
    CAdapterWatch watch([&] { return present; });
    // The first name is listed but has no USB ids, the second is not listed at all. Neither gives
    // an identity, so Lost starts no wait.
    for (const char* name : {"/dev/ttyS0", "/dev/pts/7"}) {
        watch.Opened(name);
        watch.Lost();
        EXPECT_FALSE(watch.Waiting()) << name;
        EXPECT_FALSE(watch.Look().has_value()) << name;
    }
}

} // namespace
