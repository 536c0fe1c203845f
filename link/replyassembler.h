#pragma once

#include "link/packet.h"

#include <cstddef>
#include <cstdint>

// Turns the bytes the controller sends into reply packets: a packet starts
// at a 0xB5 and takes the next six bytes whatever they are; bytes before a
// start are skipped. Every complete packet gets the receiver check.
//
// The caller hands in only the bytes it keeps (the link's reader drops
// those that arrive while no transaction expects a reply), and starts
// afresh (Reset) when the line's input has been discarded before a request,
// so that no part of an abandoned reply is completed by a new one.
//
// Threads: one at a time (the link's reader thread).
class ReplyAssembler {
public:
    enum class Outcome {
        Incomplete,  // the byte was skipped or stored; no packet yet
        Accepted,    // a packet passed the receiver check
        BadChecksum, // a packet whose byte 6 is not its checksum
        BadCommand,  // a packet whose op is not a read op
    };

    Outcome Take(uint8_t byte);
    // Forgets a packet begun: the next byte is looked at as a possible start.
    void Reset() { m_position = 0; }

    // The packet that the last Take completed.
    const Packet& Last() const { return m_packet; }
    // How many bytes of the next packet are in (0 between packets).
    std::size_t Position() const { return m_position; }

private:
    Packet m_packet;
    std::size_t m_position = 0;
};
