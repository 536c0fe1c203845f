#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One serial device that is present on this machine.
struct PresentPort {
    std::string path; // "/dev/ttyUSB0"
    // The USB product name, else the driver's or the system's description;
    // "" when none.
    std::string description;
    std::string manufacturer; // USB manufacturer, "" when unknown
    std::string serialNumber; // USB serial number, "" when unknown
    std::optional<uint16_t> usbVendorId, usbProductId;
    std::string transport; // "usb", "native", "bluetooth"
    // The kernel's console runs on it: the port is shown, but never opened.
    bool systemConsole = false;
    // The USB port the adapter is plugged into ("1-1.2"), "" when unknown.
    std::string usbPortPath{};
};

// The serial devices the system knows of, as libserialport finds them under
// /sys/class/tty, in PortPathBefore order. Pseudo-terminals are never among
// them (they have no entry there): a simulator's pty is typed in as a path.
// A built-in 8250 port that another program holds exclusively can be missing,
// since libserialport has to open such a port to learn whether it exists.
// Empty when the system cannot be asked; never throws.
//
// Threads: any; each call asks the system afresh and shares nothing.
std::vector<PresentPort> ListPresentPorts();

// The order of the list: paths compare as text, except that runs of digits
// compare by their value, so /dev/ttyUSB2 comes before /dev/ttyUSB10.
bool PortPathBefore(const std::string& a, const std::string& b);

// One line for a drop-down:
//   "/dev/ttyUSB0  FT232R USB UART (0403:6001, serial A10K1ABC)"
// The name is the description, else the manufacturer; the ids (when both
// are known) are four lower-case hex digits each, as lsusb writes them; just
// the path when nothing is known; "(system console)" last for the line the
// system's console runs on. Control characters a device reports in its
// strings show as spaces, so the summary stays one line.
std::string PortSummary(const PresentPort& port);
