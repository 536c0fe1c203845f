#pragma once

#include <string>

// The system console on a serial line (an industrial PC, a service laptop
// booted with console=ttyS0) is no line to a controller: a request sent on
// it lands in the kernel's messages and the login prompt, and raw mode
// wrecks the console for whoever uses it next. The kernel names its active
// consoles in /sys/class/tty/console/active ("tty0 ttyS0"), each of which
// is found by its device number, so a link to it (COM1, a name under
// /dev/serial) is the console too.

// Whether the character device of that number is one of the active
// consoles; false where the system does not say.
bool IsSystemConsole(unsigned major, unsigned minor);

// The same for the device a path names, through its links; false for a
// path that is no character device.
bool IsSystemConsolePath(const std::string& path);
