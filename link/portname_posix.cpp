/*
 * Maps COM names onto the ttyS devices; the other functions build on or describe that mapping.
 */
#include "link/portname.h"

#include "link/settingtable.h"

namespace {
// The help text below spells out this limit and has to change with it.
constexpr int kComNames = 9;
}

std::string DevicePathFor(const std::string& portName)
{
    const int number = ComPortNumber(portName, kComNames);
    return number > 0 ? "/dev/ttyS" + std::to_string(number - 1) : portName;
}

std::string PortWithDevice(const std::string& portName)
{
    const std::string path = DevicePathFor(portName);
    // An unchanged name was no COM name, so there is no device to add.
    return path == portName ? portName : portName + " (" + path + ")";
}

std::string PortNamingHelp()
{
    return std::string("serial device (default ") + settings::kPort +
           "); COM1..COM9 are /dev/ttyS0..ttyS8,\n"
           "                    any other name is a path such as /dev/ttyUSB0\n";
}
