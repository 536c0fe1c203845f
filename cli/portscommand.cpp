/*
 * Lists the serial ports that context.listPorts finds, as lines of text or as one JSON array.
 * RunPorts asks for the list once and passes it to one of two formatting functions; no controller
 * link is used.
 */
#include "portscommand.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

// Four lower-case hexadecimal digits with leading zeros, so 0x403 gives "0403"; an unknown id
// becomes a JSON null.
nlohmann::ordered_json UsbId(const std::optional<uint16_t>& id)
{
    if (!id)
        return nullptr;
    // Four digits and the terminating zero: a uint16_t never needs more than "ffff".
    char text[5];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(*id));
    return text;
}

std::string PortsText(const std::vector<PresentPort>& ports)
{
    if (ports.empty())
        return "no serial ports found\n";
    std::string text;
    for (const PresentPort& port : ports)
        text += PortSummary(port) + "\n";
    return text;
}

std::string PortsJson(const std::vector<PresentPort>& ports)
{
    // The ordered kind keeps the keys in the order they are listed here; plain nlohmann::json
    // would sort them.
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const PresentPort& port : ports)
        json.push_back({{"path", port.path},
                        {"description", port.description},
                        {"manufacturer", port.manufacturer},
                        {"serial_number", port.serialNumber},
                        {"usb_vendor_id", UsbId(port.usbVendorId)},
                        {"usb_product_id", UsbId(port.usbProductId)},
                        {"transport", port.transport}});
    // A device's strings are whatever its firmware holds; one that is not
    // UTF-8 must not cost the whole answer.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace

void RunPorts(const PortsArguments& arguments, const CommandContext& context)
{
    const std::vector<PresentPort> ports = context.listPorts();
    context.out << (arguments.json ? PortsJson(ports) : PortsText(ports));
}
