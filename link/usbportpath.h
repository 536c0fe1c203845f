#pragma once

#include <string>

// The USB port a serial adapter is plugged into, as the kernel names it
// ("1-1.2": bus 1, port 1 of the root hub, port 2 of the hub there), for the
// tty of devicePath (/dev/ttyUSB0); "" for a line that is no USB adapter or
// that the system says nothing of. It stays the same when the adapter is
// plugged in again at the same place, whatever tty name it then gets.
std::string UsbPortPath(const std::string& devicePath);
