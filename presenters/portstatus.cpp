#include "presenters/portstatus.h"

#include "link/adapteridentity.h"
#include "link/lineform.h"
#include "link/networkport.h"
#include "link/serialport.h"

namespace {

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
    case PortOpenError::SystemConsole: return "closed, it is the system console";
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
    } else if (s.open && s.cameBack) {
        return CameBackText(s.portName, s.line);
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
