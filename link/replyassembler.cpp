/*
 * Collects reply bytes into one packet and checks it at the seventh.
 */
#include "link/replyassembler.h"

ReplyAssembler::Outcome ReplyAssembler::Take(uint8_t byte)
{
    if (m_position == 0 && byte != kReplyStart)
        return Outcome::Incomplete;
    m_packet[m_position++] = byte;
    if (m_position < kPacketSize)
        return Outcome::Incomplete;
    // Cleared before the check, so a rejected packet also leaves the assembler ready for a new
    // start.
    m_position = 0;
    switch (CheckReceived(m_packet)) {
    case ReceiverVerdict::BadChecksum: return Outcome::BadChecksum;
    case ReceiverVerdict::BadCommand: return Outcome::BadCommand;
    case ReceiverVerdict::Accepted: break;
    }
    return Outcome::Accepted;
}
