#pragma once

#include <string>

// How a port's name becomes the device that is opened, on this platform.
// Linux: "COM1".."COM9" name /dev/ttyS0../dev/ttyS8; any other name is a
// path. Windows: "COM1".."COM256" are opened as "\\.\COMn"; any other name
// is a device path as it is.
std::string DevicePathFor(const std::string& portName);

// The name as a technician reads it: "COM2 (/dev/ttyS1)" for a COM name on
// Linux; a path, or any name on Windows, as it is.
std::string PortWithDevice(const std::string& portName);

// The two lines of the command-line help that say how --port is named,
// each indented to the help's option column after the first.
std::string PortNamingHelp();

// "COM" and a number from 1 to maxNumber, in any letter case; the number,
// or 0 for any other name.
int ComPortNumber(const std::string& portName, int maxNumber);
