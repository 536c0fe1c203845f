#pragma once

// Why a serial device could not be opened, in words a technician can act on.
enum class PortOpenError {
    None,
    NoSuchDevice,  // nothing by that name, or it went away
    InUse,         // another program (or another port of this one) holds it
    NoPermission,  // the user may not open it (not in the dialout group)
    NotSerialLine, // a directory, a plain file, /dev/null, a console
    SystemConsole, // a serial line the kernel's console runs on
    AlreadyOpen,   // this port has it open already
    Other,         // the system's own words say the rest
};

// "no such device", "in use by another program", ...; "" for None.
const char* PortOpenErrorText(PortOpenError error);
