#pragma once

#include "link/linesettings.h"

#include <windows.h>

// Windows only: how line settings map onto the device-control record. The
// record numbers parity (none, odd, even, mark, space), stop bits (one, one
// and a half, two) and the RTS control modes (disabled, enabled,
// handshake, toggle) as the settings do, so the mapping is one to one.
namespace serialline {

// The line the tool opens with: 9600 baud, 8 data bits, no parity, one stop
// bit, binary mode, every flow control, check and replacement off, DTR and
// RTS disabled, the limits and the error, end-of-file and event characters
// 0; XON and XOFF are 0x11 and 0x13 (Windows takes no record where the two
// are the same, and they do nothing while XON/XOFF is off).
void SetRaw(DCB& dcb);

// The settings' six fields into the record, the rest of it kept: output
// flow control by XON/XOFF only (never CTS or DSR), with 0x11 and 0x13.
void Encode(const LineSettings& settings, DCB& dcb);
LineSettings Decode(const DCB& dcb);

} // namespace serialline
