#include "presenters/portchoices.h"

#include "link/lineform.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kFirstDataBits = 5;

// The line's stop-bit numbering (0 one, 2 two) by the dialog's choice.
constexpr uint8_t kStopBitsOfChoice[] = {0, 2};

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

} // namespace

int BaudRatePosition(uint32_t rate)
{
    const auto found = std::find(kBaudRateTable.begin(), kBaudRateTable.end(), rate);
    return found == kBaudRateTable.end() ? 0 : static_cast<int>(found - kBaudRateTable.begin());
}

bool TakesXonXoff(int handshake)
{
    return (handshake & 1) != 0;
}

PortChoices ChoicesFor(const std::string& portName, const LineSettings& line)
{
    PortChoices c;
    c.port = PortChoices::kNamedPorts;
    for (int i = 0; i < PortChoices::kNamedPorts; ++i)
        if (SameIgnoringCase(portName, "COM" + std::to_string(i + 1)))
            c.port = i;
    if (c.port == PortChoices::kNamedPorts)
        c.otherName = portName;

    c.handshake = HandshakeOf(line);
    c.baudPosition = BaudRatePosition(line.baudRate);
    if (line.parity < kOfferedParities)
        c.parity = line.parity;
    c.dataBits =
        std::clamp<int>(line.byteSize, kFirstDataBits, kFirstDataBits + 3) - kFirstDataBits;
    if (line.stopBits == kStopBitsOfChoice[0])
        c.stopBits = 0;
    else if (line.stopBits == kStopBitsOfChoice[1])
        c.stopBits = 1;
    return c;
}

std::string PortNameOf(const PortChoices& choices)
{
    if (choices.port >= 0 && choices.port < PortChoices::kNamedPorts)
        return "COM" + std::to_string(choices.port + 1);
    return choices.otherName;
}

LineSettings LineFrom(const PortChoices& choices, const LineSettings& line)
{
    LineSettings out = line;
    SetHandshake(choices.handshake, out);
    out.baudRate = kBaudRateTable[static_cast<std::size_t>(
        std::clamp(choices.baudPosition, 0, static_cast<int>(kBaudRateTable.size()) - 1))];
    if (choices.parity)
        out.parity = static_cast<uint8_t>(*choices.parity);
    out.byteSize = static_cast<uint8_t>(kFirstDataBits + std::clamp(choices.dataBits, 0, 3));
    if (choices.stopBits)
        out.stopBits = kStopBitsOfChoice[*choices.stopBits != 0 ? 1 : 0];
    return out;
}
