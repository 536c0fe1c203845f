#pragma once

#include <cstdint>

// The fields of a serial line's state that the tool reads and sets, with the
// numbering the settings store uses.
struct LineSettings {
    uint32_t baudRate = 9600;
    uint8_t byteSize = 8;    // 5-8
    uint8_t parity = 0;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t stopBits = 0;    // 0 one, 1 one and a half (no line here takes it), 2 two
    bool outXonXoff = false; // XON/XOFF flow control of output only
    uint8_t rtsControl = 0;  // 0 disabled, 1 enabled, 2 handshake, 3 toggle

    bool operator==(const LineSettings&) const = default;
};
