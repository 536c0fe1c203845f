#include "link/usbportpath.h"

#include "link/sysfsroot.h"

#include <cctype>
#include <filesystem>

namespace {

// "1-1.2:1.0", a USB interface: the device's port path, a colon, the
// configuration and the interface number.
bool IsUsbInterface(const std::string& name)
{
    const std::size_t dash = name.find('-');
    const std::size_t colon = name.find(':');
    if (dash == 0 || dash == std::string::npos || colon == std::string::npos || colon < dash + 2)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i != dash && i != colon && c != '.' && !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

std::string UsbPortPath(const std::string& devicePath)
{
    const std::string name = std::filesystem::path(devicePath).filename().string();
    if (name.empty() || name == "." || name == "..")
        return "";
    std::error_code error;
    const std::filesystem::path device =
        std::filesystem::canonical(SysfsPath("class/tty/" + name + "/device"), error);
    if (error)
        return "";
    // The tty hangs below the interface of the adapter's USB device: the
    // nearest interface up the tree names the port.
    for (std::filesystem::path p = device; p.has_relative_path(); p = p.parent_path()) {
        const std::string part = p.filename().string();
        if (IsUsbInterface(part))
            return part.substr(0, part.find(':'));
        if (p == p.parent_path())
            break;
    }
    return "";
}
