#include "presenters/portstatus.h"

#include "link/networkport.h"
#include "link/serialport.h"

namespace {

constexpr char kParityLetters[] = "NOEMS";

std::string Device(const std::string& portName)
{
    return portName.empty() ? "(no port named)" : PortWithDevice(portName);
}

std::string ClosedReason(const PortStatus& s)
{
    switch (s.outcome.error) {
    case PortOpenError::None: return "closed";
    case PortOpenError::NoSuchDevice: return "closed, not found";
    case PortOpenError::InUse:
    case PortOpenError::AlreadyOpen: return "closed, busy (another program holds it)";
    case PortOpenError::NoPermission:
        return "closed, no permission (join the group " +
               (s.deviceGroup.empty() ? std::string("dialout") : s.deviceGroup) + ")";
    case PortOpenError::NotSerialLine: return "closed, not a serial line";
    case PortOpenError::BadName:
    case PortOpenError::NoSuchHost:
    case PortOpenError::ConnectionRefused:
    case PortOpenError::NoAnswer:
    case PortOpenError::NotRfc2217Server:
    case PortOpenError::Other: break;
    }
    return "closed, " + s.outcome.Reason();
}

} // namespace

std::string LineShortForm(const LineSettings& line)
{
    const char parity = line.parity < sizeof kParityLetters - 1 ? kParityLetters[line.parity] : '?';
    const char* stop = line.stopBits == 2 ? "2" : line.stopBits == 1 ? "1.5" : "1";
    return std::to_string(line.baudRate) + " " + std::to_string(line.byteSize) + parity + stop;
}

bool HasServersLineSettings(const std::string& portName)
{
    const std::optional<NetworkPort> network = ParseNetworkPort(portName, nullptr);
    return network && network->protocol == NetworkPort::Protocol::RawSocket;
}

std::string PortStatusText(const PortStatus& s)
{
    std::string state;
    if (s.lost) {
        state = IsNetworkPortName(s.portName) ? "lost (the connection went away)"
                                              : "lost (the cable or adapter went away)";
    } else if (s.open && HasServersLineSettings(s.portName)) {
        state = "open (the server's line settings)";
    } else if (s.open) {
        state = "open, " + LineShortForm(s.line);
        if (s.outcome.settingsRefused)
            state += " (the chosen settings were refused)";
    } else {
        state = ClosedReason(s);
    }
    return Device(s.portName) + ": " + state;
}
