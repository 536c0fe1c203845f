// What the port list is on every platform: its order and its summary lines.
// The system is asked in portlist_libserialport.cpp or portlist_win32.cpp.
#include "link/portlist.h"

#include <cstdio>
#include <string_view>

namespace {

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
    if (port.systemConsole)
        line += (line == port.path ? "  " : " ") + std::string("(system console)");
    return OneLine(line);
}
