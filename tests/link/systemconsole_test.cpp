// The line the system's console runs on is never opened: it is known by
// the device number of any name the kernel lists as an active console, so
// a link to it is refused as well, and a line the list does not name opens.
#include "link/serialport.h"
#include "link/systemconsole.h"
#include "tests/support/fakesysfs.h"
#include "tests/support/ptypair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <poll.h>

namespace {

class SystemConsoleTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        ASSERT_TRUE(sysfs.Ok());
        ASSERT_TRUE(other.Ok());
        ASSERT_TRUE(sysfs.AddTty("ttyS0", pty.SlavePath()));
        ASSERT_TRUE(sysfs.AddTty("ttyS1", other.SlavePath()));
    }

    // Whether anything reached the far end of the console's pty.
    bool AnythingSent() const
    {
        pollfd p{pty.Master(), POLLIN, 0};
        return ::poll(&p, 1, 50) > 0 && (p.revents & POLLIN) != 0;
    }

    PtyPair pty;
    PtyPair other;
    FakeSysfs sysfs;
    ScratchDir dir;
};

TEST_F(SystemConsoleTest, AnyActiveConsoleIsRefusedAlsoThroughALinkAndNothingIsSent)
{
    const std::string link = dir.File("COM1");
    std::filesystem::create_symlink(pty.SlavePath(), link);
    for (const char* active : {"ttyS0", "tty0 ttyS0", "ttyS0 tty0", "ttyS1 ttyS0"}) {
        sysfs.SetActiveConsoles(active);
        for (const std::string& name : {pty.SlavePath(), link}) {
            CSerialPort port(name);
            EXPECT_EQ(port.OpenDevice(), PortOpenError::SystemConsole) << active << " " << name;
            EXPECT_FALSE(port.IsOpen());
            EXPECT_EQ(port.Write(reinterpret_cast<const uint8_t*>("x"), 1), 0);
        }
        EXPECT_TRUE(IsSystemConsolePath(link)) << active;
    }
    EXPECT_FALSE(AnythingSent());
    EXPECT_STREQ(PortOpenErrorText(PortOpenError::SystemConsole), "it is the system console");
}

TEST_F(SystemConsoleTest, ALineNoActiveConsoleNamesOpens)
{
    for (const char* active : {"", "tty0", "ttyS1", "../../ttyS0", "ttyUSB9"}) {
        sysfs.SetActiveConsoles(active);
        CSerialPort port(pty.SlavePath());
        EXPECT_EQ(port.OpenDevice(), PortOpenError::None) << "'" << active << "'";
        EXPECT_FALSE(IsSystemConsolePath(pty.SlavePath())) << active;
    }
    // A file is no console, whatever the list says.
    sysfs.SetActiveConsoles("ttyS0");
    const std::string file = dir.File("plain");
    ScratchDir::Write(file, "x");
    EXPECT_FALSE(IsSystemConsolePath(file));
    EXPECT_FALSE(IsSystemConsolePath(dir.File("missing")));
}

} // namespace
