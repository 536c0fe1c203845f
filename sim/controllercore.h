#pragma once

#include "sim/livevalues.h"
#include "sim/memoryimages.h"
#include "sim/simpacket.h"

#include <cstdint>
#include <optional>

namespace sim {

// What the controller does with one request: its memories, the choice
// between controller program and bootloader at reset, and the live values.
// Line faults (silence, lost or damaged replies, noise, timing) are not its
// business; those belong to the line.
//
// The mode byte in RAM is the controller's state: the controller program
// runs, and updates the live values, only while it reads 0.
//
// Thread safety: none; the owner serialises all calls.
class ControllerCore {
public:
    // How a request was taken.
    enum class Outcome {
        Answered, // a read; the reply is set
        Done,     // a write or a reset, which the controller never answers
        Refused,  // bad checksum or unknown op: ignored
    };

    struct Quirks {
        bool writesStick = true;   // false: writes are taken but change nothing
        bool wrongAddress = false; // replies name (and answer for) the next address
        bool programStarts = true; // false: every reset comes up in the bootloader
    };

    explicit ControllerCore(uint64_t nowMicros);

    Outcome Serve(const Packet& request, const Quirks& quirks, uint64_t nowMicros, Packet* reply);

    // Restarts the controller: the start-address cell chooses the
    // controller program (kStartProgram) or the bootloader (anything else:
    // the bootloader does not jump to a program it does not know).
    void Reset(uint64_t nowMicros, bool programStarts = true);

    uint8_t Eeprom(uint8_t address) const { return m_images.eeprom[address]; }
    void SetEeprom(uint8_t address, uint8_t value) { m_images.eeprom[address] = value; }
    uint16_t Flash(uint16_t address) const { return m_images.flash[address]; }
    void SetFlash(uint16_t address, uint16_t value) { m_images.flash[address] = value; }
    uint8_t Ram(uint8_t address) const { return m_images.ram[address]; }
    void SetRam(uint8_t address, uint8_t value) { m_images.ram[address] = value; }

    const MemoryImages& Images() const { return m_images; }
    void SetImages(const MemoryImages& images) { m_images = images; }

    // While off, the live cells keep whatever they hold (also what SetRam
    // put there); when turned on again the values go on from where they
    // were, without a jump.
    void SetLiveValuesMoving(bool moving, uint64_t nowMicros);

    // Brings the live cells up to date; called before the tool reads RAM.
    void UpdateLiveValues(uint64_t nowMicros);

private:
    MemoryImages m_images;
    LiveValues m_live;
    bool m_moving = true;
    uint64_t m_liveMicros; // the moment the live values stand for
};

} // namespace sim
