// The Telnet side of an RFC 2217 line, bytes in and bytes out, without a
// socket.
#include "link/telnetstream.h"

#include <gtest/gtest.h>

namespace {

using T = CTelnetStream;
using Bytes = std::vector<uint8_t>;

// Feeds the bytes in pieces of the given size (0: all at once).
T::Output Feed(T& telnet, const Bytes& bytes, std::size_t piece = 0)
{
    T::Output out;
    if (piece == 0)
        piece = bytes.size() == 0 ? 1 : bytes.size();
    for (std::size_t i = 0; i < bytes.size(); i += piece)
        telnet.Take(bytes.data() + i, std::min(piece, bytes.size() - i), out);
    return out;
}

TEST(TelnetStream, DataComesOutUndoubledAndCommandsOutOfItHoweverTheReadsSplitIt)
{
    // A reply with 0xFF in it, a Telnet command in the middle of it (an
    // answer to SET-BAUDRATE, a NOP, an agreement) and a subnegotiation
    // whose value holds a doubled 0xFF.
    const Bytes wire = {
        0x02,    0xFF,    0xFF,    0x10,                                                 // data
        T::kIac, T::kSb,  44,      101,    0,    0,    0x25,    0x80,   T::kIac, T::kSe, // 9600
        0x20,    T::kIac, 241,                                                           // NOP
        0xFF,    0xFF,    T::kIac, T::kDo, 44,                          // data, DO COM-PORT
        T::kIac, T::kSb,  44,      102,    0xFF, 0xFF, T::kIac, T::kSe, // datasize 255
        0x03};
    const Bytes data = {0x02, 0xFF, 0x10, 0x20, 0xFF, 0x03};
    for (std::size_t piece : {0, 1, 2, 3, 5, 7}) {
        T telnet;
        const T::Output out = Feed(telnet, wire, piece);
        EXPECT_EQ(out.data, data) << "pieces of " << piece;
        EXPECT_TRUE(out.reply.empty()) << "pieces of " << piece;
        ASSERT_EQ(out.events.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(out.events[0].kind, T::Event::Kind::ComPortAnswer);
        EXPECT_EQ(out.events[0].command, T::kSetBaudRate);
        EXPECT_EQ(out.events[0].value, (Bytes{0, 0, 0x25, 0x80}));
        EXPECT_EQ(out.events[1].kind, T::Event::Kind::ComPortAgreed);
        EXPECT_EQ(out.events[2].command, T::kSetDataSize);
        EXPECT_EQ(out.events[2].value, Bytes{0xFF});
    }
}

TEST(TelnetStream, EscapesEveryIacOnTheWayOut)
{
    const Bytes packet = {0xFF, 0x01, 0xFF, 0xFF, 0x00};
    Bytes wire;
    T::Escape(packet.data(), packet.size(), wire);
    EXPECT_EQ(wire, (Bytes{0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
    T telnet;
    EXPECT_EQ(Feed(telnet, wire, 1).data, packet);
    EXPECT_EQ(T::ComPort(T::kSetBaudRate, {0, 0, 0xFF, 0x01}),
              (Bytes{T::kIac, T::kSb, 44, 1, 0, 0, 0xFF, 0xFF, 0x01, T::kIac, T::kSe}));
}

TEST(TelnetStream, RefusesWhatItDoesNotKnowAndAgreesOnlyOnce)
{
    struct Case {
        Bytes in;
        Bytes reply;
        std::size_t events;
    };
    const Case cases[] = {
        {{T::kIac, T::kDo, 24}, {T::kIac, T::kWont, 24}, 0},   // terminal type
        {{T::kIac, T::kWill, 1}, {T::kIac, T::kDont, 1}, 0},   // echo
        {{T::kIac, T::kWill, 44}, {T::kIac, T::kDont, 44}, 0}, // the server has no client's part
        {{T::kIac, T::kWill, 0, T::kIac, T::kWill, 0}, {}, 0}, // binary, taken, said twice
        {{T::kIac, T::kDo, 3, T::kIac, T::kDo, 3}, {}, 0},
        {{T::kIac, T::kDo, 44, T::kIac, T::kDo, 44}, {}, 1},
        {{T::kIac, T::kDont, 44}, {}, 1},
        {{T::kIac, T::kWont, 44}, {}, 1},
        {{T::kIac, T::kDo, 0, T::kIac, T::kDont, 0}, {T::kIac, T::kWont, 0}, 0},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {0, 1}) {
            T telnet;
            const T::Output out = Feed(telnet, c.in, piece);
            EXPECT_EQ(out.reply, c.reply);
            EXPECT_EQ(out.events.size(), c.events);
            EXPECT_TRUE(out.data.empty());
        }
    }
    T telnet;
    const T::Output refused = Feed(telnet, {T::kIac, T::kDont, 44});
    ASSERT_EQ(refused.events.size(), 1u);
    EXPECT_EQ(refused.events[0].kind, T::Event::Kind::ComPortRefused);
}

TEST(TelnetStream, TakesTheServersNoticesAndSurvivesGarbage)
{
    T telnet;
    const T::Output notices = Feed(telnet, {T::kIac, T::kSb, 44, 107, 0x30, T::kIac, T::kSe,
                                            T::kIac, T::kSb, 44, 106, 0x60, T::kIac, T::kSe, 0x42});
    EXPECT_EQ(telnet.ModemState(), 0x30);
    EXPECT_EQ(telnet.LineState(), 0x60);
    EXPECT_TRUE(notices.events.empty());
    EXPECT_EQ(notices.data, Bytes{0x42});

    // Commands no server sends, a stray SE, a subnegotiation of another
    // option, one far too long, and a broken IAC inside one: none of it is
    // data, and the data after it comes through.
    Bytes garbage = {T::kIac, 200, 0x41, T::kIac, T::kSe,  0x42,  T::kIac,
                     T::kSb,  24,  1,    2,       T::kIac, T::kSe};
    garbage.insert(garbage.end(), {T::kIac, T::kSb, 44, 101});
    garbage.insert(garbage.end(), 5000, 0x55);
    garbage.insert(garbage.end(), {T::kIac, 7, 0x55, T::kIac, T::kSe, 0x43});
    for (std::size_t piece : {0, 1, 13}) {
        T fresh;
        const T::Output out = Feed(fresh, garbage, piece);
        EXPECT_EQ(out.data, (Bytes{0x41, 0x42, 0x43})) << piece;
        ASSERT_EQ(out.events.size(), 1u) << piece;
        EXPECT_EQ(out.events[0].command, T::kSetBaudRate);
        EXPECT_LE(out.events[0].value.size(), 64u);
    }
}

TEST(TelnetStream, OpensWithTheThreeOptionsAskedBothWays)
{
    EXPECT_EQ(T::Opening(), (Bytes{T::kIac, T::kWill, 0, T::kIac, T::kWill, 3, T::kIac, T::kWill,
                                   44, T::kIac, T::kDo, 0, T::kIac, T::kDo, 3}));
}

} // namespace
