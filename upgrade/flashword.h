#pragma once

#include <cstdint>

// One 16-bit FLASH word that an accepted data record puts at a word address.
struct FlashWord {
    uint16_t address;
    uint16_t value;
    bool operator==(const FlashWord&) const = default;
};
