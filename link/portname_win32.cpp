#include "link/portname.h"

#include "link/settingtable.h"

namespace {
constexpr int kComNames = 256;
}

std::string DevicePathFor(const std::string& portName)
{
    // The "\\.\" form opens every COM port; a bare name works only up to
    // COM9.
    return ComPortNumber(portName, kComNames) > 0 ? "\\\\.\\" + portName : portName;
}

std::string PortWithDevice(const std::string& portName)
{
    return portName;
}

std::string PortNamingHelp()
{
    return std::string("serial port (default ") + settings::kPort +
           "): COM1..COM256, or a device path such\n"
           "                    as \\\\.\\COM10\n";
}
