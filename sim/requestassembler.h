#pragma once

#include "sim/simpacket.h"

#include <cstddef>
#include <optional>

namespace sim {

// Collects request packets from the bytes the tool sends. A packet starts
// only at a request start byte; whatever comes before one (line noise, the
// tail of a packet cut short) is skipped, as the controller's own receiver
// does.
//
// Thread safety: none; used by the line thread alone.
class RequestAssembler {
public:
    // Takes one byte; returns the packet that this byte completes, if any.
    std::optional<Packet> Feed(uint8_t byte);

private:
    Packet m_buffer{};
    std::size_t m_position = 0;
};

} // namespace sim
