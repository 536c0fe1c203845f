/*
 * Takes a network port's URL apart from left to right: the scheme picks the protocol, then come
 * the host and the port number. The first part that fails ends the parse through Refuse, which
 * stores the reason and returns the empty optional, so a NetworkPort comes back only when each
 * check has passed. Nothing here touches the network.
 */
#include "link/networkport.h"

#include <cctype>

namespace {

constexpr char kSeparator[] = "://";
// The longest name the resolver takes (RFC 1035 counts 253 characters).
constexpr std::size_t kMaxHostLength = 253;

// The parameter is unsigned char because the ctype functions are undefined for negative values,
// which a plain char above 0x7F can be.
bool IsSchemeCharacter(unsigned char c)
{
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
}

bool IsHostNameCharacter(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
}

bool IsAddress6Character(unsigned char c)
{
    return std::isxdigit(c) || c == ':' || c == '.';
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<NetworkPort> Refuse(std::string* refusal, const std::string& reason)
{
    // A caller that doesn't want the reason may pass null.
    if (refusal != nullptr)
        *refusal = reason;
    return std::nullopt;
}

} // namespace

bool IsNetworkPortName(const std::string& name)
{
    const std::size_t separator = name.find(kSeparator);
    if (separator == std::string::npos || separator == 0)
        return false;
    for (std::size_t i = 0; i < separator; ++i)
        if (!IsSchemeCharacter(static_cast<unsigned char>(name[i])))
            return false;
    return std::isalpha(static_cast<unsigned char>(name[0])) != 0;
}

std::optional<NetworkPort> ParseNetworkPort(const std::string& name, std::string* refusal)
{
    if (!IsNetworkPortName(name))
        return Refuse(refusal, std::string("not a network port: use ") + kNetworkPortForms);
    const std::size_t separator = name.find(kSeparator);
    const std::string scheme = Lower(name.substr(0, separator));
    NetworkPort port;
    if (scheme == "rfc2217")
        port.protocol = NetworkPort::Protocol::Rfc2217;
    else if (scheme == "socket")
        port.protocol = NetworkPort::Protocol::RawSocket;
    else if (scheme.size() <= 16)
        return Refuse(refusal, "unknown kind of port " + scheme + "://: use " + kNetworkPortForms);
    else
        return Refuse(refusal, std::string("unknown kind of port: use ") + kNetworkPortForms);

    const std::string rest = name.substr(separator + sizeof kSeparator - 1);
    std::size_t hostEnd;
    std::size_t portStart;
    if (!rest.empty() && rest[0] == '[') {
        hostEnd = rest.find(']');
        if (hostEnd == std::string::npos)
            return Refuse(refusal, "the IPv6 address has no closing ]");
        port.host = rest.substr(1, hostEnd - 1);
        if (port.host.empty())
            return Refuse(refusal, std::string("no host: use ") + kNetworkPortForms);
        for (const char c : port.host)
            if (!IsAddress6Character(static_cast<unsigned char>(c)))
                return Refuse(refusal, "the IPv6 address holds a character no address has");
        if (port.host.find(':') == std::string::npos)
            return Refuse(refusal, "the address in [ ] is no IPv6 address");
        portStart = hostEnd + 1;
    } else {
        // The last colon splits host and port. An IPv6 address without brackets keeps its other
        // colons in the host and is refused by the character check below.
        hostEnd = rest.rfind(':');
        port.host = rest.substr(0, hostEnd == std::string::npos ? rest.size() : hostEnd);
        portStart = hostEnd;
        for (const char c : port.host)
            if (!IsHostNameCharacter(static_cast<unsigned char>(c)))
                return Refuse(refusal, "the host name holds a character no host name has");
    }
    if (port.host.empty())
        return Refuse(refusal, std::string("no host: use ") + kNetworkPortForms);
    if (port.host.size() > kMaxHostLength)
        return Refuse(refusal, "the host name is longer than 253 characters");
    // The npos test has to come first, since portStart indexes rest after it. "[::1]" stops at the
    // size test, "[::1]x80" at the colon test and "host:" at the last one.
    if (portStart == std::string::npos || portStart >= rest.size() || rest[portStart] != ':' ||
        portStart + 1 == rest.size())
        return Refuse(refusal, std::string("no port number: use ") + kNetworkPortForms);

    const std::string digits = rest.substr(portStart + 1);
    unsigned long number = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return Refuse(refusal, "the port number is not a number from 1 to 65535");
        number = number * 10 + static_cast<unsigned long>(c - '0');
        // Testing after each digit keeps number at 655359 or less, so a long run of digits can't
        // overflow it. Leading zeros are accepted: "0080" is 80.
        if (number > 65535)
            return Refuse(refusal, "the port number is outside 1-65535");
    }
    if (number == 0)
        return Refuse(refusal, "the port number is outside 1-65535");
    port.port = static_cast<uint16_t>(number);
    return port;
}
