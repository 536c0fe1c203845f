#pragma once

#include "link/sysfsroot.h"
#include "tests/support/scratchdir.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// A device tree of the test's own in place of /sys while it lives: the
// ttys it names, each standing for a real device (a pty) by its number,
// the system's active consoles, and the USB port a tty's adapter sits on.
class FakeSysfs {
public:
    FakeSysfs() : m_root(m_dir.Path()) {}

    bool Ok() const { return m_dir.Ok(); }

    // The names /sys/class/tty/console/active lists, as the kernel writes them.
    void SetActiveConsoles(const std::string& names)
    {
        std::filesystem::create_directories(m_dir.File("class/tty/console"));
        ScratchDir::Write(m_dir.File("class/tty/console/active"), names + "\n");
    }

    // A tty named so whose device number is that of the device at path.
    bool AddTty(const std::string& name, const std::string& path)
    {
        struct stat device {};
        if (::stat(path.c_str(), &device) != 0)
            return false;
        std::filesystem::create_directories(m_dir.File("class/tty/" + name));
        ScratchDir::Write(m_dir.File("class/tty/" + name + "/dev"),
                          std::to_string(::major(device.st_rdev)) + ":" +
                              std::to_string(::minor(device.st_rdev)) + "\n");
        return true;
    }

    // The tty's device is the interface of a USB adapter on port usbPort
    // ("1-1.2") of bus 1, as the kernel links it.
    void SetUsbPort(const std::string& name, const std::string& usbPort)
    {
        const std::string device =
            "devices/pci0000:00/0000:00:04.0/usb1/" + usbPort + "/" + usbPort + ":1.0/" + name;
        std::filesystem::create_directories(m_dir.File(device));
        std::filesystem::create_directories(m_dir.File("class/tty/" + name));
        std::error_code ignored;
        std::filesystem::remove(m_dir.File("class/tty/" + name + "/device"), ignored);
        std::filesystem::create_directory_symlink(m_dir.File(device),
                                                  m_dir.File("class/tty/" + name + "/device"));
    }

private:
    ScratchDir m_dir;
    CTestSysfsRoot m_root;
};
