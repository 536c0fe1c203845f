#pragma once

#include "link/linesettings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The line's frame and handshake as a technician writes them ("9600 8N1",
// "rts"): what the Serial Port Properties dialog offers and what
// dynaskop-cli's --line and --handshake take, each once.

// Parity letters by the line's parity number: none, odd, even, mark, space.
inline constexpr char kParityLetters[] = "NOEMS";
// The dialog and --line offer none, odd and even; mark and space only show.
inline constexpr int kOfferedParities = 3;

// The four handshakes by the dialog's choice: 0 None, 1 Xon/Xoff, 2 RTS/CTS,
// 3 Both; --handshake names them so.
inline constexpr std::array<const char*, 4> kHandshakeNames = {"none", "xonxoff", "rts", "both"};

// "9600 8N1", "19200 7E2", "2400 8M1.5".
std::string LineShortForm(const LineSettings& line);

// "8N1", "7E2": the data bits, the parity letter and the stop bits.
std::string FrameText(const LineSettings& line);

// The frame of "8N1" (data bits 5-8, parity N, O or E in either case, stop
// bits 1 or 2) put into line; false, with line untouched, for anything else.
bool ParseFrame(std::string_view text, LineSettings& line);

// The handshake the line has, as the dialog's choice: XON/XOFF output
// control adds 1, RTS as a handshake adds 2; RTS merely held on, without
// the handshake, counts as none.
int HandshakeOf(const LineSettings& line);
// Sets output XON/XOFF and the RTS mode (disabled, or handshake) of the
// choice; the rest of the line stays.
void SetHandshake(int choice, LineSettings& line);
// The choice named so ("none", "xonxoff", "rts", "both"), or none.
std::optional<int> HandshakeNamed(std::string_view name);
