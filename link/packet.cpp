/*
 * Builds, seals and checks the seven-byte packets. A request is sealed last, because the checksum
 * covers the other six bytes, and the two Matches functions compare a reply with its request
 * without looking at the checksum, which is CheckReceived's part.
 */
#include "link/packet.h"

Packet InitPacket(uint8_t op, uint8_t start)
{
    Packet p;
    p[0] = start;
    p[1] = op;
    return p;
}

int NegatedSum(const uint8_t* bytes, std::size_t count)
{
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum -= bytes[i];
    return sum;
}

void SealPacket(Packet& packet)
{
    // For 5B 00 10 00 00 00 the sum is 0x6B, so byte 6 becomes 0x95.
    packet[6] = static_cast<uint8_t>(NegatedSum(packet.data(), 6) & 0xFF);
}

const char* OpName(int op)
{
    static constexpr const char* kNames[] = {"READFLASH",   "WRITEFLASH", "READEEPROM",
                                             "WRITEEEPROM", "READRAM",    "RESET"};
    if (op < 0 || op > OP_RESET)
        return "UNKNOWN";
    // The names stand in the order of the Op values, which index them.
    return kNames[op];
}

ReceiverVerdict CheckReceived(const Packet& reply)
{
    if (reply[6] != static_cast<uint8_t>(NegatedSum(reply.data(), 6) & 0xFF))
        return ReceiverVerdict::BadChecksum;
    const uint8_t op = reply[1];
    if (op != OP_READFLASH && op != OP_READEEPROM && op != OP_READRAM)
        return ReceiverVerdict::BadCommand;
    return ReceiverVerdict::Accepted;
}

bool MatchesRead(const Packet& reply, const Packet& request)
{
    if (reply[0] != kReplyStart || reply[1] != request[1] || reply[2] != request[2])
        return false;
    return request[1] != OP_READFLASH || reply[3] == request[3];
}

Packet ReadBackOf(const Packet& writeRequest)
{
    Packet readBack = writeRequest;
    // Any op but WRITEFLASH turns into READEEPROM, so only write requests belong here.
    readBack[1] = writeRequest[1] == OP_WRITEFLASH ? OP_READFLASH : OP_READEEPROM;
    SealPacket(readBack);
    return readBack;
}

bool MatchesReadBack(const Packet& reply, const Packet& readBack)
{
    if (reply[0] != kReplyStart || reply[1] != readBack[1] || reply[2] != readBack[2] ||
        reply[4] != readBack[4])
        return false;
    // For EEPROM, bytes 3 and 5 may differ.
    return readBack[1] != OP_READFLASH || (reply[3] == readBack[3] && reply[5] == readBack[5]);
}
