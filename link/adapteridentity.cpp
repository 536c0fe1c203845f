/*
 * Recognises a USB serial adapter by what the port list says of it, so that it is found again
 * under another device name. IdentityOf turns a list entry into an identity or none, and
 * FindSameAdapter puts the entries through it and compares; EntryOf leads from an opened name to
 * its entry. No state is kept here: the caller brings the list to each search.
 */
#include "link/adapteridentity.h"

#include "link/lineform.h"
#include "link/networkport.h"
#include "link/portname.h"

#include <filesystem>

namespace {

// Where a path leads in the end; the path itself where it leads nowhere.
std::string Resolved(const std::string& path)
{
    // With an error_code the call reports a failure here instead of throwing, and the comparison
    // goes on with the path as given.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

} // namespace

std::optional<AdapterIdentity> IdentityOf(const PresentPort& port)
{
    if (!port.usbVendorId || !port.usbProductId)
        return std::nullopt;
    // The two ids are shared by adapters of one model, so without a serial number or a USB port
    // nothing tells two of them apart.
    if (port.serialNumber.empty() && port.usbPortPath.empty())
        return std::nullopt;
    AdapterIdentity identity;
    identity.vendorId = *port.usbVendorId;
    identity.productId = *port.usbProductId;
    identity.serialNumber = port.serialNumber;
    identity.usbPortPath = port.usbPortPath;
    return identity;
}

std::optional<PresentPort> EntryOf(const std::string& portName,
                                   const std::vector<PresentPort>& ports)
{
    const std::string path = DevicePathFor(portName);
    for (const PresentPort& port : ports)
        if (port.path == path)
            return port;
    // Links are followed, on both sides, only when no path is equal as text.
    const std::string device = Resolved(path);
    for (const PresentPort& port : ports)
        if (Resolved(port.path) == device)
            return port;
    return std::nullopt;
}

std::optional<PresentPort> FindSameAdapter(const AdapterIdentity& identity,
                                           const std::vector<PresentPort>& ports)
{
    for (const PresentPort& port : ports) {
        const std::optional<AdapterIdentity> other = IdentityOf(port);
        // Serial numbers are compared even when empty, so an adapter without one never matches one
        // that has it.
        if (!other || other->vendorId != identity.vendorId ||
            other->productId != identity.productId || other->serialNumber != identity.serialNumber)
            continue;
        // Two adapters of one kind without serial numbers differ only by
        // where they are plugged in.
        if (identity.serialNumber.empty() && other->usbPortPath != identity.usbPortPath)
            continue;
        return port;
    }
    return std::nullopt;
}

std::string UnpluggedText(const std::string& portName)
{
    // A network port has no adapter here: its server or the network went.
    if (IsNetworkPortName(portName))
        return "the connection to " + portName + " was lost";
    return "the serial adapter " + PortWithDevice(portName) + " was unplugged";
}

std::string CameBackText(const std::string& portName, const LineSettings& line)
{
    return PortWithDevice(portName) + ": open again, " + LineShortForm(line) +
           " (the adapter came back)";
}
