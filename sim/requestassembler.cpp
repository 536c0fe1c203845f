/*
 * Gathers bytes into a fixed-size packet; once one has begun, a start byte inside counts as data.
 */
#include "sim/requestassembler.h"

namespace sim {

std::optional<Packet> RequestAssembler::Feed(uint8_t byte)
{
    if (m_position == 0 && byte != kRequestStart)
        return std::nullopt;
    m_buffer[m_position++] = byte;
    if (m_position < m_buffer.size())
        return std::nullopt;
    m_position = 0;
    return m_buffer;
}

} // namespace sim
