#pragma once

// Why a serial device or a network port could not be opened, in words a
// technician can act on.
enum class PortOpenError {
    None,
    NoSuchDevice,      // nothing by that name, or it went away
    InUse,             // another program (or another port of this one) holds it
    NoPermission,      // the user may not open it (not in the dialout group)
    NotSerialLine,     // a directory, a plain file, /dev/null, a console
    SystemConsole,     // a serial line the kernel's console runs on
    AlreadyOpen,       // this port has it open already
    BadName,           // a network port's name that is no URL of the two forms (detail says why)
    NoSuchHost,        // the host name of a network port resolves to no address
    ConnectionRefused, // the host is there, but nothing serves the port
    NoAnswer,          // the host did not answer within the connect time-out
    NotRfc2217Server,  // the server refuses the COM port control of rfc2217://
    Other,             // the system's own words say the rest
};

// "no such device", "in use by another program", ...; "" for None.
const char* PortOpenErrorText(PortOpenError error);
