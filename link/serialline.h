#pragma once

#include "link/linesettings.h"

#include <cstdint>

// The kernel's tty interface for an open serial device: raw mode, line
// settings at any baud rate (through termios2), modem lines and queues.
// Each call works on the descriptor it is given and keeps no state.
namespace serialline {

// Raw 9600 8N1: no flow control of any kind, no character translation, no
// special characters, reads return what is waiting (VMIN = VTIME = 0); DTR
// and RTS low where the line has them.
bool ConfigureRaw(int fd);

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

// The line's settings. The driver cannot tell RTS held high as a handshake
// from RTS simply held high, nor show either on a line without modem lines,
// so rtsApplied (the mode last applied, 0 after ConfigureRaw) answers where
// the line agrees with it or cannot say.
bool Read(int fd, uint8_t rtsApplied, LineSettings& out);

// Applies the settings, or returns false and leaves the line as it was when
// it cannot take them: byte size outside 5-8, parity above 4, one and a half
// stop bits, a rate of 0, or anything the driver does not keep (a pty keeps
// only 8 data bits without parity; RTS toggle needs the driver's RS-485
// mode).
bool Apply(int fd, const LineSettings& settings);

// Discards what is queued in both directions.
void Flush(int fd);
// Discards what the line has received and nobody has read yet.
void DiscardInput(int fd);

} // namespace serialline
