#pragma once

#include "link/linesettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The rates the Serial Port Properties slider offers, by slider position.
inline constexpr std::array<uint32_t, 16> kBaudRateTable = {
    110,   300,   600,   1200,  2400,  4800,   9600,   14400,
    19200, 28800, 38400, 56000, 57600, 115200, 128000, 256000};

// The slider position of a rate; 0 (110) for a rate the table lacks.
int BaudRatePosition(uint32_t rate);

// What the Serial Port Properties dialog shows of a port and its line: one
// choice per group of buttons. A line setting no button stands for (mark or
// space parity, one and a half stop bits) leaves its group without a
// choice, and the line keeps that setting unless the user picks a button.
struct PortChoices {
    static constexpr int kNamedPorts = 4; // "Com1" to "Com4"; the fifth is the field
    int port = 0;                         // 0-3 COM1-COM4, 4 the field beside the fifth button
    std::string otherName;                // the field's text
    int handshake = 0;                    // 0 None, 1 Xon/Xoff, 2 RTS/CTS, 3 Both
    int baudPosition = 6;                 // 0-15 in kBaudRateTable
    std::optional<int> parity;            // 0 none, 1 odd, 2 even
    int dataBits = 3;                     // 0-3 for 5-8 data bits
    std::optional<int> stopBits;          // 0 one, 1 two
};

// Xon/Xoff, alone or with RTS/CTS: the line then takes every 0x11 (XON)
// and 0x13 (XOFF) that arrives as flow control and never hands it on, so a
// reply holding either byte comes in short and finds no match.
bool TakesXonXoff(int handshake);

// What the help of the buttons that choose Xon/Xoff adds, and the one line
// the dialog shows under its buttons while Xon/Xoff is chosen.
inline constexpr char kXonXoffHelp[] =
    "Xon/Xoff takes the bytes 0x11 and 0x13 out of the controller's replies: most reads then fail.";
inline constexpr char kXonXoffNote[] =
    "Xon/Xoff takes 0x11 and 0x13 out of the replies: most reads then fail.";

// The choices that show the port name and the line: a name equal to COM1
// to COM4 whatever its case picks that button, any other goes to the field.
PortChoices ChoicesFor(const std::string& portName, const LineSettings& line);

// The device name the choices give: "COM1" to "COM4", or the field's text.
std::string PortNameOf(const PortChoices& choices);

// The line settings the choices give, on top of what the line had: the
// handshake sets output XON/XOFF and the RTS mode (disabled, or handshake),
// the rest as chosen; a group without a choice keeps the line's setting.
LineSettings LineFrom(const PortChoices& choices, const LineSettings& line);
