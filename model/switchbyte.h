#pragma once

#include <cstdint>

// The two switches of the Control Panel, kept together in one EEPROM byte.
struct Switches {
    bool highPedalDisable = false;
    bool plugBrake = false;

    bool operator==(const Switches&) const = default;
};

inline constexpr uint8_t kHighPedalDisableBit = 0x01;
inline constexpr uint8_t kPlugBrakeBit = 0x02;

// The byte is composed from the two switches alone: whatever the controller
// held in bits 2-7 is written back as 0.
uint8_t ComposeSwitchByte(const Switches& switches);

// Other bits of the byte are ignored.
Switches DecodeSwitchByte(uint8_t byte);
