#include "link/usbportpath.h"

// Windows names a COM port's USB location only through the device
// installer's registry, which the port list does not read: a COM port is
// never known as an adapter by its place, so the window does not take one
// up again by itself there.
std::string UsbPortPath(const std::string&)
{
    return "";
}
