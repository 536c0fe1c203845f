#pragma once

#include "link/linesettings.h"
#include "platform/nativehandle.h"

#include <cstdint>

// The system's interface to an open serial device: raw mode, line settings,
// modem lines and queues. On Linux the kernel's tty calls (termios2, so any
// baud rate), on Windows the communications functions (DCB). Each call
// works on the handle it is given and keeps no state.
namespace serialline {

using platform::NativeHandle;

// Raw 9600 8N1: no flow control of any kind, no character translation, no
// special characters, reads return what is waiting (VMIN = VTIME = 0); DTR
// and RTS low where the line has them.
bool ConfigureRaw(NativeHandle line);

// The line's settings. The driver cannot tell RTS held high as a handshake
// from RTS simply held high, nor show either on a line without modem lines,
// so rtsApplied (the mode last applied, 0 after ConfigureRaw) answers where
// the line agrees with it or cannot say.
bool Read(NativeHandle line, uint8_t rtsApplied, LineSettings& out);

// Applies the settings, or returns false and leaves the line as it was when
// it cannot take them: byte size outside 5-8, parity above 4, one and a half
// stop bits, a rate of 0, or anything the driver does not keep (a pty keeps
// only 8 data bits without parity; RTS toggle needs the driver's RS-485
// mode).
bool Apply(NativeHandle line, const LineSettings& settings);

// Discards what is queued in both directions.
void Flush(NativeHandle line);
// Discards what the line has received and nobody has read yet.
void DiscardInput(NativeHandle line);

} // namespace serialline
