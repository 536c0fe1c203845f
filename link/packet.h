#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Every exchange with the controller is a fixed seven-byte packet: start
// byte, op code, address low, three bytes by op, checksum. Requests start
// with 0x5B, replies with 0xB5. FLASH addresses and words are little-endian.

enum Op : uint8_t {
    OP_READFLASH = 0,
    OP_WRITEFLASH = 1,
    OP_READEEPROM = 2,
    OP_WRITEEEPROM = 3,
    OP_READRAM = 4,
    OP_RESET = 5,
};

inline constexpr std::size_t kPacketSize = 7;
inline constexpr uint8_t kRequestStart = 0x5B;
inline constexpr uint8_t kReplyStart = 0xB5;

struct Packet {
    std::array<uint8_t, kPacketSize> bytes{};

    uint8_t& operator[](std::size_t i) { return bytes[i]; }
    uint8_t operator[](std::size_t i) const { return bytes[i]; }
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
    bool operator==(const Packet&) const = default;
};

// Byte 0 = start, byte 1 = op, the rest 0.
Packet InitPacket(uint8_t op, uint8_t start);

// 0 minus the sum of count unsigned bytes; its low byte is the packet
// checksum (and the Intel HEX record checksum).
int NegatedSum(const uint8_t* bytes, std::size_t count);

// Byte 6 = low byte of NegatedSum over bytes 0-5.
void SealPacket(Packet& packet);

// "READFLASH" .. "RESET" for ops 0-5; "UNKNOWN" for anything else.
const char* OpName(int op);

// The first check every assembled reply gets, before anything looks at it.
enum class ReceiverVerdict {
    Accepted,
    BadChecksum, // byte 6 is not the checksum of bytes 0-5
    BadCommand,  // byte 1 is not a read op (0, 2 or 4)
};
ReceiverVerdict CheckReceived(const Packet& reply);

// Does a reply answer a plain read request? Start byte, op and address low
// must agree, and for READFLASH the address high byte too; the data bytes
// are the answer and may be anything.
bool MatchesRead(const Packet& reply, const Packet& request);

// The request that verifies a write: the write itself with the matching read
// op (1 becomes 0, 3 becomes 2), resealed, so it still carries the data.
Packet ReadBackOf(const Packet& writeRequest);

// Does a reply confirm a read-back request? Besides start, op and address,
// the written data must have come back: byte 4 for EEPROM, bytes 3-5 for
// FLASH.
bool MatchesReadBack(const Packet& reply, const Packet& readBack);
