/*
 * Sorts a server's byte stream into line data, replies and events with a state machine that Take
 * advances one byte at a time. The state, the pending verb and the subnegotiation gathered so far
 * are members, so input may be cut at any point between calls. Finished option commands go to
 * OnOption and finished subnegotiations to OnSubnegotiation, and both add to the caller's Output.
 * The functions that build outgoing bytes leave that state alone.
 */
#include "link/telnetstream.h"

namespace {

bool ClientOffers(uint8_t option)
{
    return option == CTelnetStream::kBinary || option == CTelnetStream::kSuppressGoAhead ||
           option == CTelnetStream::kComPortOption;
}

bool ClientAccepts(uint8_t option)
{
    return option == CTelnetStream::kBinary || option == CTelnetStream::kSuppressGoAhead;
}

void Send(std::vector<uint8_t>& reply, uint8_t verb, uint8_t option)
{
    reply.push_back(CTelnetStream::kIac);
    reply.push_back(verb);
    reply.push_back(option);
}

} // namespace

std::vector<uint8_t> CTelnetStream::Opening()
{
    std::vector<uint8_t> bytes;
    // These offers are not recorded in m_clientWill, so the server's DO 44 still counts as a
    // change and raises ComPortAgreed.
    for (const uint8_t option : {kBinary, kSuppressGoAhead, kComPortOption})
        Send(bytes, kWill, option);
    for (const uint8_t option : {kBinary, kSuppressGoAhead})
        Send(bytes, kDo, option);
    return bytes;
}

std::vector<uint8_t> CTelnetStream::ComPort(uint8_t command, const std::vector<uint8_t>& value)
{
    std::vector<uint8_t> bytes = {kIac, kSb, kComPortOption, command};
    // Only the value is escaped: 00 00 00 FF goes out as 00 00 00 FF FF, so its last byte cannot
    // be read as the IAC of the closing IAC SE.
    Escape(value.data(), value.size(), bytes);
    bytes.push_back(kIac);
    bytes.push_back(kSe);
    return bytes;
}

void CTelnetStream::Escape(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>& out)
{
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == kIac)
            out.push_back(kIac);
    }
}

void CTelnetStream::Take(const uint8_t* bytes, std::size_t count, Output& out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        switch (m_state) {
        case State::Data:
            if (b == kIac)
                m_state = State::Command;
            else
                out.data.push_back(b);
            break;
        case State::Command:
            if (b == kIac) {
                out.data.push_back(b);
                m_state = State::Data;
            } else if (b >= kWill && b <= kDont) {
                m_verb = b;
                m_state = State::Option;
            } else if (b == kSb) {
                m_sub.clear();
                m_state = State::Sub;
            } else {
                // NOP, GA, a stray SE, or a command no server sends: nothing
                // for the line.
                m_state = State::Data;
            }
            break;
        case State::Option:
            OnOption(m_verb, b, out);
            m_state = State::Data;
            break;
        case State::Sub:
            if (b == kIac)
                m_state = State::SubIac;
            else if (m_sub.size() < kMaxSub)
                m_sub.push_back(b);
            break;
        case State::SubIac:
            if (b == kSe) {
                OnSubnegotiation(out);
                m_state = State::Data;
            } else {
                // IAC IAC is a 0xFF of the value; anything else after IAC
                // inside a subnegotiation is a broken one, still ended only
                // by IAC SE.
                if (b == kIac && m_sub.size() < kMaxSub)
                    m_sub.push_back(b);
                m_state = State::Sub;
            }
            break;
        }
    }
}

void CTelnetStream::OnOption(uint8_t verb, uint8_t option, Output& out)
{
    switch (verb) {
    case kDo:
        if (!ClientOffers(option)) {
            Send(out.reply, kWont, option);
        } else if (!m_clientWill[option]) {
            // No reply is due, since Opening already sent WILL for each option offered; a repeated
            // DO changes nothing and raises no second event.
            m_clientWill[option] = true;
            if (option == kComPortOption)
                out.events.push_back({Event::Kind::ComPortAgreed, 0, {}});
        }
        break;
    case kDont:
        // Raised whatever the flag says: a server that turns down the opening offer sends DONT
        // while m_clientWill is still false.
        if (option == kComPortOption)
            out.events.push_back({Event::Kind::ComPortRefused, 0, {}});
        if (m_clientWill[option]) {
            m_clientWill[option] = false;
            Send(out.reply, kWont, option);
        }
        break;
    case kWill:
        if (!ClientAccepts(option))
            Send(out.reply, kDont, option);
        else
            m_serverWill[option] = true;
        break;
    case kWont:
        if (option == kComPortOption)
            out.events.push_back({Event::Kind::ComPortRefused, 0, {}});
        if (m_serverWill[option]) {
            m_serverWill[option] = false;
            Send(out.reply, kDont, option);
        }
        break;
    default: break;
    }
}

void CTelnetStream::OnSubnegotiation(Output& out)
{
    // The size test must come first, as it guards both reads of m_sub. An answer of 101 passes and
    // becomes command 1, kSetBaudRate; 100 or less is ignored.
    if (m_sub.size() < 2 || m_sub[0] != kComPortOption || m_sub[1] <= kServerOffset)
        return;
    const uint8_t command = static_cast<uint8_t>(m_sub[1] - kServerOffset);
    const std::vector<uint8_t> value(m_sub.begin() + 2, m_sub.end());
    // A one-byte state notice only updates the stored value; one of another length falls through
    // and is reported as a ComPortAnswer.
    if (command == kNotifyModemState && value.size() == 1) {
        m_modemState = value[0];
        return;
    }
    if (command == kNotifyLineState && value.size() == 1) {
        m_lineState = value[0];
        return;
    }
    out.events.push_back({Event::Kind::ComPortAnswer, command, value});
}
