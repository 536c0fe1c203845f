/*
 * Carries out one request at a time on the memory images: Serve checks the packet, then reads,
 * writes or resets, and fills in a sealed reply for reads alone. Time comes in only as the
 * nowMicros arguments. UpdateLiveValues turns the gap since its last call into a step of the live
 * values and copies them into RAM, so whatever reads or freezes RAM calls it first.
 */
#include "sim/controllercore.h"

#include "sim/controllercells.h"

namespace sim {

namespace {

// Starts from all zeros, so payload bytes a read does not fill go out as 0.
Packet ReplyFor(uint8_t op)
{
    Packet reply{};
    reply[0] = kReplyStart;
    reply[1] = op;
    return reply;
}

} // namespace

ControllerCore::ControllerCore(uint64_t nowMicros)
    : m_images(MemoryImages::Factory()), m_liveMicros(nowMicros)
{
    m_live.Store(m_images.ram);
}

ControllerCore::Outcome ControllerCore::Serve(const Packet& request, const Quirks& quirks,
                                              uint64_t nowMicros, Packet* reply)
{
    // Relies on kOpReset being the highest op and on every code up to it having a case below; one
    // without would reach Seal with *reply as the caller passed it.
    if (request[0] != kRequestStart || !ChecksumMatches(request) || request[1] > kOpReset)
        return Outcome::Refused;

    const uint8_t op = request[1];
    // A confused controller answers for the cell after the one asked for,
    // and says so in the reply; that reply is well formed, only wrong.
    const uint8_t shift = quirks.wrongAddress ? 1 : 0;
    switch (op) {
    case kOpReadFlash: {
        // Low byte first: 0x03 and 0x2A give 0x2A03. The cast wraps, so a shift from 0xFFFF lands
        // on 0.
        const auto address = static_cast<uint16_t>(request[2] + 256 * request[3] + shift);
        const uint16_t word = m_images.flash[address];
        *reply = ReplyFor(op);
        (*reply)[2] = static_cast<uint8_t>(address & 0xFF);
        (*reply)[3] = static_cast<uint8_t>(address >> 8);
        (*reply)[4] = static_cast<uint8_t>(word & 0xFF);
        (*reply)[5] = static_cast<uint8_t>(word >> 8);
        break;
    }
    case kOpReadEeprom: {
        const auto address = static_cast<uint8_t>(request[2] + shift);
        *reply = ReplyFor(op);
        (*reply)[2] = address;
        (*reply)[4] = m_images.eeprom[address];
        break;
    }
    case kOpReadRam: {
        UpdateLiveValues(nowMicros);
        const auto address = static_cast<uint8_t>(request[2] + shift);
        *reply = ReplyFor(op);
        (*reply)[2] = address;
        // The cast wraps the index at the end of RAM: address 254 returns cells 254, 255 and 0.
        for (uint8_t i = 0; i < 3; ++i)
            (*reply)[3 + i] = m_images.ram[static_cast<uint8_t>(address + i)];
        break;
    }
    // Writes use the address as sent; the wrong-address shift applies to reads alone.
    case kOpWriteFlash:
        if (quirks.writesStick)
            m_images.flash[static_cast<uint16_t>(request[2] + 256 * request[3])] =
                static_cast<uint16_t>(request[4] + 256 * request[5]);
        return Outcome::Done;
    case kOpWriteEeprom:
        if (quirks.writesStick)
            m_images.eeprom[request[2]] = request[4];
        return Outcome::Done;
    case kOpReset: Reset(nowMicros, quirks.programStarts); return Outcome::Done;
    }
    Seal(*reply);
    return Outcome::Answered;
}

void ControllerCore::Reset(uint64_t nowMicros, bool programStarts)
{
    // Bring the live values to the moment of the reset, so that the
    // bootloader holds them as the program left them.
    UpdateLiveValues(nowMicros);
    const bool program =
        programStarts && m_images.flash[cells::kStartAddressCell] == cells::kStartProgram;
    m_images.ram[cells::kMode] = program ? cells::kModeProgram : cells::kModeBootloader;
}

void ControllerCore::SetLiveValuesMoving(bool moving, uint64_t nowMicros)
{
    // Settles the time so far under the old setting. When turning on, m_moving is still false
    // here, so the pause is dropped and not played back.
    UpdateLiveValues(nowMicros);
    m_moving = moving;
}

void ControllerCore::UpdateLiveValues(uint64_t nowMicros)
{
    // A time earlier than the last one counts as no time; the unsigned difference would otherwise
    // wrap to a huge step.
    const uint64_t elapsed = nowMicros > m_liveMicros ? nowMicros - m_liveMicros : 0;
    // Moved on even when the values stand still, so time spent paused or in the bootloader is not
    // made up later.
    m_liveMicros = nowMicros;
    if (!m_moving || m_images.ram[cells::kMode] != cells::kModeProgram)
        return;
    m_live.Advance(static_cast<double>(elapsed) / 1e6);
    m_live.Store(m_images.ram);
}

} // namespace sim
