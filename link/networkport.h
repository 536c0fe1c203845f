#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A port that is a serial line on a server of the network, named by a URL:
// "rfc2217://HOST:PORT" (Telnet with the COM port control, which sets the
// server's line) or "socket://HOST:PORT" (the bytes as they are, on the
// line as the server has set it). HOST is a name, an IPv4 address or an
// IPv6 address in brackets.
struct NetworkPort {
    enum class Protocol { Rfc2217, RawSocket };

    Protocol protocol = Protocol::Rfc2217;
    std::string host; // without the brackets of an IPv6 address
    uint16_t port = 0;
};

// The two forms a network port takes, for the refusals and the help.
inline constexpr char kNetworkPortForms[] = "rfc2217://HOST:PORT or socket://HOST:PORT";

// A name of the form "SCHEME://...": never a serial device, and never
// looked up as a path.
bool IsNetworkPortName(const std::string& name);

// The port a URL names, or nothing with the reason in refusal (one line
// that quotes nothing of the name a terminal could act on): no port
// number, a number outside 1-65535, a scheme other than the two, a host
// that is empty, too long or holds a character no host name has.
std::optional<NetworkPort> ParseNetworkPort(const std::string& name, std::string* refusal);
