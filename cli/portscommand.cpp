/*
 * Lists the serial ports of the machine as text or JSON and describes the command that does so.
 * RunPorts takes one list from the context, hands it to one of the two formatters and writes the
 * finished string to the context's output. PortsCommand ties the --json option, the help text and
 * RunPorts together; its PortUse::None makes Run open no session before the command runs.
 */
#include "cli/portscommand.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

// Gives the id as a string of four lowercase hex digits, leading zeros kept, so 0x403 becomes
// "0403". An id that is not known becomes JSON null, which a reader can tell apart from an id of
// zero, "0000".
nlohmann::ordered_json UsbId(const std::optional<uint16_t>& id)
{
    if (!id)
        return nullptr;
    // Four digits and the terminating null; a uint16_t cannot need more.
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

// The ordered JSON type keeps the keys in the order they are written here, which is the order the
// help text shows. Valid characters beyond ASCII are printed as they are, not escaped, while bytes
// that are not UTF-8 become the replacement character.
std::string PortsJson(const std::vector<PresentPort>& ports)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const PresentPort& port : ports)
        json.push_back({{"path", port.path},
                        {"description", port.description},
                        {"manufacturer", port.manufacturer},
                        {"serial_number", port.serialNumber},
                        {"usb_vendor_id", UsbId(port.usbVendorId)},
                        {"usb_product_id", UsbId(port.usbProductId)},
                        {"transport", port.transport},
                        {"system_console", port.systemConsole}});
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

const CommandDescriptor& PortsCommand()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it. RunPorts returns nothing although Run expects an exit
    // code from the command, which is why it is passed through Done.
    static const CommandDescriptor spec = MakeCommand<PortsArguments>({
        .name = "ports",
        .arguments = "",
        .argumentCount = 0,
        .summary = "list the serial ports present on this machine",
        .ports = PortUse::None,
        .options = {JsonOption(&PortsArguments::json)},
        .details = "Lists the serial devices the system knows of, with what it knows of each: the\n"
                   "USB product name, vendor and product id and serial number of an adapter. No\n"
                   "controller is needed and nothing is written to any port. A pseudo-terminal\n"
                   "(such as dynaskop-sim's) is never listed; --port takes any path all the same.\n"
                   "\n"
                   "Output, one line a port:\n"
                   "  /dev/ttyUSB0  FT232R USB UART (0403:6001, serial A10K1ABC)\n"
                   "  no serial ports found     when there are none (exit status 0)\n"
                   "  --json  [{\"path\":\"/dev/ttyUSB0\",\"description\":\"FT232R USB UART\",\n"
                   "          \"manufacturer\":\"FTDI\",\"serial_number\":\"A10K1ABC\",\n"
                   "          \"usb_vendor_id\":\"0403\",\"usb_product_id\":\"6001\",\n"
                   "          \"transport\":\"usb\",\"system_console\":false}]\n"
                   "          an id not known is null; transport is usb, native or bluetooth\n"
                   "The line the system's console runs on is marked \"(system console)\" (in\n"
                   "JSON \"system_console\":true); the tool never opens it.\n",
        .run = Done(RunPorts),
    });
    return spec;
}
