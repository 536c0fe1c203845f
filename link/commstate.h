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
// RTS disabled, the limits and special characters 0.
void SetRaw(DCB& dcb);

// The settings' six fields into the record, the rest of it kept: output
// flow control by XON/XOFF only (never CTS or DSR), and XON/XOFF as the
// characters when it is on.
void Encode(const LineSettings& settings, DCB& dcb);
LineSettings Decode(const DCB& dcb);

} // namespace serialline
