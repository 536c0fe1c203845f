#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

// The three memories of the controller: 256 EEPROM bytes, 256 RAM bytes and
// 65536 FLASH words.
struct MemoryImages {
    std::array<uint8_t, 256> eeprom{};
    std::array<uint8_t, 256> ram{};
    std::vector<uint16_t> flash = std::vector<uint16_t>(65536);

    // Erased memories: EEPROM 0xFF, RAM 0, FLASH the erased word.
    static MemoryImages Erased();

    // A ZL-100 as it leaves the workshop: parameters set, "Linear" throttle
    // table at 0x1000, a short error history, controller program selected.
    static MemoryImages Factory();
};

} // namespace sim
