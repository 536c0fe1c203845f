// The ports present, as libserialport finds them.
#include "link/portlist.h"

#include "link/systemconsole.h"
#include "link/usbportpath.h"

#include <libserialport.h>

#include <algorithm>
#include <memory>

namespace {

struct PortListDeleter {
    void operator()(sp_port** list) const { sp_free_port_list(list); }
};
using PortList = std::unique_ptr<sp_port*, PortListDeleter>;

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

const char* TransportName(sp_transport transport)
{
    switch (transport) {
    case SP_TRANSPORT_USB: return "usb";
    case SP_TRANSPORT_BLUETOOTH: return "bluetooth";
    case SP_TRANSPORT_NATIVE: break;
    }
    return "native";
}

PresentPort Describe(const sp_port* port)
{
    PresentPort p;
    p.path = Text(sp_get_port_name(port));
    const sp_transport transport = sp_get_port_transport(port);
    p.transport = TransportName(transport);
    if (transport == SP_TRANSPORT_USB) {
        p.description = Text(sp_get_port_usb_product(port));
        p.manufacturer = Text(sp_get_port_usb_manufacturer(port));
        p.serialNumber = Text(sp_get_port_usb_serial(port));
        int vid = -1;
        int pid = -1;
        if (sp_get_port_usb_vid_pid(port, &vid, &pid) == SP_OK && vid >= 0 && vid <= 0xFFFF &&
            pid >= 0 && pid <= 0xFFFF) {
            p.usbVendorId = static_cast<uint16_t>(vid);
            p.usbProductId = static_cast<uint16_t>(pid);
        }
        p.usbPortPath = UsbPortPath(p.path);
    }
    if (p.description.empty()) {
        // Where libserialport knows nothing better it describes a port by
        // its device name ("ttyS0"), which the path already says.
        const std::string description = Text(sp_get_port_description(port));
        const std::string deviceName = p.path.substr(p.path.rfind('/') + 1);
        if (description != deviceName)
            p.description = description;
    }
    p.systemConsole = IsSystemConsolePath(p.path);
    return p;
}

} // namespace

std::vector<PresentPort> ListPresentPorts()
{
    try {
        sp_port** raw = nullptr;
        const sp_return listed = sp_list_ports(&raw);
        const PortList list(raw);
        if (listed != SP_OK || !list)
            return {};
        std::vector<PresentPort> ports;
        for (sp_port** p = list.get(); *p != nullptr; ++p)
            ports.push_back(Describe(*p));
        std::sort(ports.begin(), ports.end(), [](const PresentPort& a, const PresentPort& b) {
            return PortPathBefore(a.path, b.path);
        });
        return ports;
    } catch (...) {
        // Only memory can run out here; an empty list is the caller's
        // "nothing found", which is the truth the tool can still tell.
        return {};
    }
}
