/*
 * Maps each open error to a fixed text that the caller need not free.
 */
#include "link/portopenerror.h"

const char* PortOpenErrorText(PortOpenError error)
{
    switch (error) {
    case PortOpenError::None: return "";
    case PortOpenError::NoSuchDevice: return "no such device";
    case PortOpenError::InUse: return "in use by another program";
    case PortOpenError::NoPermission:
        return "no permission to open it (is the user in the dialout group?)";
    case PortOpenError::NotSerialLine: return "not a serial line";
    case PortOpenError::SystemConsole: return "it is the system console";
    case PortOpenError::AlreadyOpen: return "already open";
    case PortOpenError::BadName: return "not a port name";
    case PortOpenError::NoSuchHost: return "no such host";
    case PortOpenError::ConnectionRefused: return "connection refused";
    // The 5 seconds repeat CNetworkLine::kConnectTimeoutMs, so the two must change together.
    case PortOpenError::NoAnswer: return "no answer within 5 seconds";
    case PortOpenError::NotRfc2217Server: return "not an RFC 2217 server";
    case PortOpenError::Other: return "cannot be opened";
    }
    // Reached only by a value outside the enumeration; without a default, compilers can warn about
    // an enumerator that has no case.
    return "cannot be opened";
}
