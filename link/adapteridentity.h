#pragma once

#include "link/linesettings.h"
#include "link/portlist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A USB serial adapter pulled out and plugged in again is the same line to
// the same controller, though the kernel may name it anew (ttyUSB0 comes
// back as ttyUSB1). What it is known by, in the port list: its vendor and
// product ids and its serial number; one without a serial number by the
// USB port it is plugged into. A built-in port or a pty is no adapter and
// is never taken up again by itself.
struct AdapterIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serialNumber; // "" when the adapter has none
    std::string usbPortPath;  // "1-1.2"; only compared without a serial number

    bool operator==(const AdapterIdentity&) const = default;
};

// The identity of a listed port: a USB adapter with both ids and either a
// serial number or a known USB port; none for anything else.
std::optional<AdapterIdentity> IdentityOf(const PresentPort& port);

// The entry of the list that is the device portName opens: the same path,
// or a path that leads to the same device (a COM name, a link under
// /dev/serial/by-id).
std::optional<PresentPort> EntryOf(const std::string& portName,
                                   const std::vector<PresentPort>& ports);

// The adapter of the list that is the one known by identity: the same ids
// and serial number, or, for an adapter without one, the same ids on the
// same USB port. An adapter of the same kind with another serial number is
// another adapter.
std::optional<PresentPort> FindSameAdapter(const AdapterIdentity& identity,
                                           const std::vector<PresentPort>& ports);

// "the serial adapter /dev/ttyUSB0 was unplugged"; for a network port
// "the connection to rfc2217://bench-7:4001 was lost"
std::string UnpluggedText(const std::string& portName);
// "/dev/ttyUSB1: open again, 9600 8N1 (the adapter came back)"
std::string CameBackText(const std::string& portName, const LineSettings& line);
