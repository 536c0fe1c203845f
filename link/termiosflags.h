#pragma once

#include "link/linesettings.h"

#include <cstdint>

// POSIX only: how line settings map onto the kernel's termios2 fields.
namespace serialline {

// The control, input and speed fields of the kernel's termios2 that carry
// line settings, in plain integers so the mapping can be checked without a
// device.
struct TermiosFlags {
    uint32_t cflag;
    uint32_t iflag;
    uint32_t speed;
};
TermiosFlags Encode(const LineSettings& settings, TermiosFlags base);
// The termios flags carry no RTS mode (CRTSCTS is never set): RTS control
// decodes as 0, and Read tells it from the modem lines.
LineSettings Decode(TermiosFlags flags);

} // namespace serialline
