#include "presenters/portopenmessage.h"

#include "link/serialport.h"

namespace {

std::string Remedy(const LinkOpenOutcome& outcome, const std::string& deviceGroup)
{
    switch (outcome.error) {
    case PortOpenError::NoSuchDevice:
        return "Check that the cable or the USB adapter is plugged in, or choose another port.";
    case PortOpenError::InUse:
    case PortOpenError::AlreadyOpen:
        return "Close the other program that uses it (a terminal program, another copy of this "
               "tool), then choose the port again.";
    case PortOpenError::NoPermission: {
        const std::string group = deviceGroup.empty() ? "dialout" : deviceGroup;
        return "Your user may open it once it is a member of the group \"" + group +
               "\" that owns the device (sudo adduser $USER " + group +
               "), and has logged out and in again.";
    }
    case PortOpenError::NotSerialLine: return "Choose the device of a serial port or adapter.";
    case PortOpenError::SystemConsole:
        return "The system's console runs on this line; choose the port the controller is on.";
    case PortOpenError::NoSuchHost:
        return "Check the host's name, and that this computer reaches the network the serial "
               "server is on.";
    case PortOpenError::ConnectionRefused:
        return "Check the port number, and that the serial server runs and serves that port.";
    case PortOpenError::NoAnswer:
        return "Check that the serial server is switched on and reachable (a firewall may drop "
               "the connection).";
    case PortOpenError::NotRfc2217Server:
        return "The server does not set its line from here: name the port socket://HOST:PORT "
               "to use it as the server has it, or make the server's port an RFC 2217 (telnet) "
               "port.";
    // The reason says already what a bad name lacks.
    case PortOpenError::BadName:
    case PortOpenError::None:
    case PortOpenError::Other: break;
    }
    return {};
}

} // namespace

std::string PortOpenFailureMessage(const std::string& portName, const LinkOpenOutcome& outcome,
                                   const std::string& deviceGroup)
{
    if (portName.empty() && !outcome.Opened())
        return "No serial port is named: the field beside the fifth port button is empty.\n\n"
               "The port stays closed.";
    const std::string device = PortWithDevice(portName);
    if (outcome.Opened()) {
        if (!outcome.settingsRefused)
            return {};
        return "The serial port " + device +
               " is open, but does not take the chosen line settings: it runs at 9600 baud, 8 "
               "data bits, no parity, one stop bit.";
    }
    // The remedy below says more than the short reason would.
    const std::string reason =
        outcome.error == PortOpenError::NoPermission ? "no permission" : outcome.Reason();
    std::string message = "The serial port " + device + " cannot be opened: " + reason + ".";
    const std::string remedy = Remedy(outcome, deviceGroup);
    if (!remedy.empty())
        message += "\n\n" + remedy;
    message += "\n\nThe port stays closed.";
    return message;
}
