/*
 * Finds a path's device number with stat and looks for it among the consoles that sysfs lists,
 * reading each listed name's number from its own dev file.
 */
#include "link/systemconsole.h"

#include "link/sysfsroot.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

std::string FileText(const std::string& path)
{
    // A file that cannot be opened yields an empty string, which callers see as no names or no
    // number.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "4:64\n" of a tty's dev file.
bool DeviceNumber(const std::string& name, unsigned& major, unsigned& minor)
{
    std::istringstream in(FileText(SysfsPath("class/tty/" + name + "/dev")));
    char colon = 0;
    return static_cast<bool>(in >> major >> colon >> minor) && colon == ':';
}

} // namespace

bool IsSystemConsole(unsigned major, unsigned minor)
{
    std::istringstream active(FileText(SysfsPath("class/tty/console/active")));
    std::string name;
    while (active >> name) {
        // A name with a slash would climb out of the tty class.
        if (name.find('/') != std::string::npos)
            continue;
        unsigned consoleMajor = 0;
        unsigned consoleMinor = 0;
        if (DeviceNumber(name, consoleMajor, consoleMinor) && consoleMajor == major &&
            consoleMinor == minor)
            return true;
    }
    return false;
}

bool IsSystemConsolePath(const std::string& path)
{
    struct stat device {};
    // stat follows links, so the number is the target's; the S_ISCHR test comes first because
    // st_rdev means nothing for an ordinary file.
    return ::stat(path.c_str(), &device) == 0 && S_ISCHR(device.st_mode) &&
           IsSystemConsole(::major(device.st_rdev), ::minor(device.st_rdev));
}
