#include "portlist.h"

#include <libserialport.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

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
    }
    if (p.description.empty()) {
        // Where libserialport knows nothing better it describes a port by
        // its device name ("ttyS0"), which the path already says.
        const std::string description = Text(sp_get_port_description(port));
        const std::string deviceName = p.path.substr(p.path.rfind('/') + 1);
        if (description != deviceName)
            p.description = description;
    }
    return p;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Drops the digit run's leading zeros: what is left compares by length first.
std::string_view DigitRun(const std::string& s, std::size_t& i)
{
    while (i < s.size() && s[i] == '0' && i + 1 < s.size() && IsDigit(s[i + 1]))
        ++i;
    const std::size_t start = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return std::string_view(s).substr(start, i - start);
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

std::string Hex4(uint16_t value)
{
    char text[5];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
    return text;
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

bool PortPathBefore(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view x = DigitRun(a, i);
            const std::string_view y = DigitRun(b, j);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    // Equal by value ("ttyS01" and "ttyS1"): the text decides, so the order
    // stays strict and the sort deterministic.
    return a < b;
}

std::string PortSummary(const PresentPort& port)
{
    const std::string name = !port.description.empty() ? port.description : port.manufacturer;
    std::string details;
    if (port.usbVendorId && port.usbProductId)
        details = Hex4(*port.usbVendorId) + ":" + Hex4(*port.usbProductId);
    if (!port.serialNumber.empty())
        details += (details.empty() ? "" : ", ") + std::string("serial ") + port.serialNumber;

    std::string line = port.path;
    if (!name.empty())
        line += "  " + name;
    if (!details.empty())
        line += (name.empty() ? "  (" : " (") + details + ")";
    return OneLine(line);
}
