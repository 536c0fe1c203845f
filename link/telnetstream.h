#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The Telnet side of an RFC 2217 line (the COM port control option, 44),
// without any socket: bytes from the server go in, and out come the data
// bytes of the serial line, the answers this side owes the server, and what
// the server said about the options and the line. The client asks for
// BINARY both ways, SUPPRESS-GO-AHEAD both ways and COM-PORT-OPTION; every
// other option the server offers or asks for is refused. A command split
// between two reads is taken up where it stopped.
//
// Threads: none of its own; whoever feeds it holds it alone.
class CTelnetStream {
public:
    static constexpr uint8_t kIac = 255;
    static constexpr uint8_t kDont = 254;
    static constexpr uint8_t kDo = 253;
    static constexpr uint8_t kWont = 252;
    static constexpr uint8_t kWill = 251;
    static constexpr uint8_t kSb = 250;
    static constexpr uint8_t kSe = 240;
    static constexpr uint8_t kBinary = 0;
    static constexpr uint8_t kSuppressGoAhead = 3;
    static constexpr uint8_t kComPortOption = 44;

    // The COM port control's commands as the client sends them; the server
    // answers each with the same number plus 100.
    enum ComPortCommand : uint8_t {
        kSetBaudRate = 1,
        kSetDataSize = 2,
        kSetParity = 3,
        kSetStopSize = 4,
        kSetControl = 5,
        kNotifyLineState = 6,
        kNotifyModemState = 7,
        kPurgeData = 12,
    };
    static constexpr uint8_t kServerOffset = 100;

    struct Event {
        enum class Kind {
            ComPortAgreed,  // the server takes COM-PORT-OPTION (DO 44)
            ComPortRefused, // the server refuses it (DONT 44 or WONT 44)
            ComPortAnswer,  // the server's answer to a command: command and value
        };
        Kind kind;
        uint8_t command = 0; // the client's number of the command answered
        std::vector<uint8_t> value;
    };

    struct Output {
        std::vector<uint8_t> data;  // the serial line's bytes, 0xFF undoubled
        std::vector<uint8_t> reply; // to be sent to the server as it is
        std::vector<Event> events;
    };

    // The requests that open the session.
    static std::vector<uint8_t> Opening();
    // IAC SB COM-PORT-OPTION command value IAC SE, with 0xFF in the value doubled.
    static std::vector<uint8_t> ComPort(uint8_t command, const std::vector<uint8_t>& value);
    // The data bytes with every 0xFF doubled, appended to out.
    static void Escape(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>& out);

    void Take(const uint8_t* bytes, std::size_t count, Output& out);

    // What the server sent last of its modem and line state (NOTIFY-
    // MODEMSTATE, NOTIFY-LINESTATE); 0 until it sends one.
    uint8_t ModemState() const { return m_modemState; }
    uint8_t LineState() const { return m_lineState; }

private:
    enum class State { Data, Command, Option, Sub, SubIac };
    // The longest subnegotiation kept; the rest of a longer one is dropped.
    static constexpr std::size_t kMaxSub = 64;

    void OnOption(uint8_t verb, uint8_t option, Output& out);
    void OnSubnegotiation(Output& out);

    State m_state = State::Data;
    uint8_t m_verb = 0;
    std::vector<uint8_t> m_sub;
    // Options in force on each side, so an answer is sent only when a state
    // changes (no endless exchange of agreements).
    bool m_serverWill[256] = {};
    bool m_clientWill[256] = {};
    uint8_t m_modemState = 0;
    uint8_t m_lineState = 0;
};
