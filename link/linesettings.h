#pragma once

#include "link/settingtable.h"

#include <cstdint>

// The fields of a serial line's state that the tool reads and sets, with the
// numbering the settings store uses.
struct LineSettings {
    uint32_t baudRate = settings::kBaudRate.defaultValue;
    uint8_t byteSize = settings::kDataBits.defaultValue; // 5-8
    uint8_t parity = settings::kParity.defaultValue;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    // 0 one, 1 one and a half (no line here takes it), 2 two
    uint8_t stopBits = settings::kStopBits.defaultValue;
    bool outXonXoff = settings::kXonXoff.defaultValue != 0; // XON/XOFF flow control of output only
    // What the tool does with RTS on this system:
    //   0 disabled:  RTS held low while the port is open.
    //   1 enabled:   RTS held high while the port is open.
    //   2 handshake: RTS held high, meaning "ready to receive"; the tool reads
    //                every byte as it comes and a reply is 7 bytes, so it is
    //                never dropped. Output is never held for CTS: CRTSCTS
    //                would also gate sending on CTS, and a controller that
    //                leaves CTS unconnected would stall every request.
    //   3 toggle:    RTS raised while sending, by the driver's RS-485 mode;
    //                refused where the driver has none (a pty, most USB
    //                adapters).
    // No mode holds output for CTS; only outXonXoff pauses it.
    uint8_t rtsControl = settings::kRtsControl.defaultValue;

    bool operator==(const LineSettings&) const = default;
};
