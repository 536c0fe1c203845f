// Port names that are URLs: what is taken, and the one line each bad name
// gets.
#include "link/networkport.h"

#include <gtest/gtest.h>

namespace {

using Protocol = NetworkPort::Protocol;

TEST(NetworkPort, TakesBothFormsWithANameAnAddressOrAnIpv6Address)
{
    struct Case {
        const char* name;
        Protocol protocol;
        const char* host;
        uint16_t port;
    };
    // The scheme matches in either case. Brackets keep the colons of an IPv6 address apart from
    // the one before the port and are not part of the host: [::1]:65535 gives "::1" and 65535.
    // Ports 1 and 65535 are the two ends of the range.
    const Case cases[] = {
        {"rfc2217://bench-7:4001", Protocol::Rfc2217, "bench-7", 4001},
        {"socket://bench-7.lab.example:4002", Protocol::RawSocket, "bench-7.lab.example", 4002},
        {"RFC2217://127.0.0.1:1", Protocol::Rfc2217, "127.0.0.1", 1},
        {"socket://[::1]:65535", Protocol::RawSocket, "::1", 65535},
        {"rfc2217://[fe80::1:2]:23", Protocol::Rfc2217, "fe80::1:2", 23},
        {"rfc2217://host_with_underscore:7", Protocol::Rfc2217, "host_with_underscore", 7},
    };
    for (const Case& c : cases) {
        std::string refusal;
        const std::optional<NetworkPort> port = ParseNetworkPort(c.name, &refusal);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_TRUE(port) << c.name << ": " << refusal;
        EXPECT_EQ(port->protocol, c.protocol) << c.name;
        EXPECT_EQ(port->host, c.host) << c.name;
        EXPECT_EQ(port->port, c.port) << c.name;
        EXPECT_TRUE(IsNetworkPortName(c.name)) << c.name;
    }
}

TEST(NetworkPort, RefusesABadNameWithOneLineThatSaysWhy)
{
    struct Case {
        std::string name;
        const char* words;
    };
    // The words are the start of the expected line, so a short entry pins only that much. The port
    // of twenty nines is too big for 64 bits and must still be called out of range, not "not a
    // number". A 40-character scheme is left out of the message, while telnet and tcp are quoted.
    const Case cases[] = {
        {"rfc2217://bench-7", "no port number: use rfc2217://HOST:PORT or socket://HOST:PORT"},
        {"rfc2217://bench-7:", "no port number"},
        {"socket://[::1]", "no port number"},
        {"rfc2217://bench-7:0", "the port number is outside 1-65535"},
        {"rfc2217://bench-7:65536", "the port number is outside 1-65535"},
        {"rfc2217://bench-7:99999999999999999999", "the port number is outside 1-65535"},
        {"rfc2217://bench-7:40a1", "the port number is not a number from 1 to 65535"},
        {"rfc2217://bench-7:4001/x", "the port number is not a number"},
        {"rfc2217://bench-7:-1", "the port number is not a number"},
        {"telnet://bench-7:23",
         "unknown kind of port telnet://: use rfc2217://HOST:PORT or socket://HOST:PORT"},
        {"tcp://bench-7:4001",
         "unknown kind of port tcp://: use rfc2217://HOST:PORT or socket://HOST:PORT"},
        {std::string(40, 'x') + "://h:1",
         "unknown kind of port: use rfc2217://HOST:PORT or socket://HOST:PORT"},
        {"rfc2217://:4001", "no host"},
        {"rfc2217://[]:4001", "no host"},
        {"rfc2217://bench 7:4001", "the host name holds a character no host name has"},
        {"rfc2217://bench\n7:4001", "the host name holds a character no host name has"},
        {"rfc2217://be\x1b[2Jnch:4001", "the host name holds a character no host name has"},
        {"rfc2217://b\xc3\xa4nch:4001", "the host name holds a character no host name has"},
        {"rfc2217://user@bench:4001", "the host name holds a character no host name has"},
        {"rfc2217://" + std::string(254, 'a') + ":4001",
         "the host name is longer than 253 characters"},
        {"rfc2217://" + std::string(100000, 'a') + ":4001",
         "the host name is longer than 253 characters"},
        {"rfc2217://[::1:4001", "the IPv6 address has no closing ]"},
        {"rfc2217://[::g]:4001", "the IPv6 address holds a character no address has"},
        {"rfc2217://[127.0.0.1]:4001", "the address in [ ] is no IPv6 address"},
        {"/dev/ttyUSB0", "not a network port"},
    };
    for (const Case& c : cases) {
        std::string refusal;
        EXPECT_FALSE(ParseNetworkPort(c.name, &refusal)) << c.name;
        // Searching backwards from position 0 can match only there, so this means "starts with".
        EXPECT_EQ(refusal.rfind(c.words, 0), 0u) << c.name.substr(0, 60) << " gave " << refusal;
        EXPECT_EQ(refusal.find('\n'), std::string::npos);
        // Holds for the 100000-character host too, so a message cannot quote its input at full
        // length.
        EXPECT_LT(refusal.size(), 100u);
    }
}

TEST(NetworkPort, OnlyASchemeBeforeTheSeparatorMakesANameAUrl)
{
    EXPECT_TRUE(IsNetworkPortName("telnet://x"));
    EXPECT_TRUE(IsNetworkPortName("tcp://x:1"));
    // A "://" is not enough: "://x" has nothing before it, "./a" and the by-id path have slashes
    // there, and "1tcp" starts with a digit.
    for (const char* device : {"COM2", "/dev/ttyUSB0", "\\\\.\\COM10", "./a://b", "://x", "",
                               "/dev/serial/by-id/usb-FTDI://x", "1tcp://x:1"})
        EXPECT_FALSE(IsNetworkPortName(device)) << device;
}

} // namespace
