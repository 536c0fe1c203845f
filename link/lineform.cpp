/*
 * Converts between LineSettings and the short texts and choice numbers for frame and handshake. A
 * parity letter's position in kParityLetters is the parity number in both directions, and a
 * handshake choice is two independent bits, one for XON/XOFF and one for RTS.
 */
#include "link/lineform.h"

#include <cctype>

namespace {

// The RTS modes of LineSettings::rtsControl that a handshake sets.
constexpr uint8_t kRtsDisabled = 0;
constexpr uint8_t kRtsHandshake = 2;

} // namespace

std::string FrameText(const LineSettings& line)
{
    // sizeof counts the terminating zero, hence the minus one: 0 to 4 have a letter, 5 and up show
    // '?'.
    const char parity = line.parity < sizeof kParityLetters - 1 ? kParityLetters[line.parity] : '?';
    const char* stop = line.stopBits == 2 ? "2" : line.stopBits == 1 ? "1.5" : "1";
    return std::to_string(line.byteSize) + parity + stop;
}

std::string LineShortForm(const LineSettings& line)
{
    return std::to_string(line.baudRate) + " " + FrameText(line);
}

bool ParseFrame(std::string_view text, LineSettings& line)
{
    if (text.size() != 3)
        return false;
    // A character below '0' gives a negative number and a letter a large one, so the range check
    // refuses both.
    const int dataBits = text[0] - '0';
    if (dataBits < settings::kDataBits.min || dataBits > settings::kDataBits.max)
        return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    int parity = -1;
    for (int i = 0; i < kOfferedParities; ++i)
        if (letter == kParityLetters[i])
            parity = i;
    if (parity < 0 || (text[2] != '1' && text[2] != '2'))
        return false;
    // Stored only after all three characters have passed. Stop bits are numbered, not counted: '1'
    // becomes 0, '2' becomes 2.
    line.byteSize = static_cast<uint8_t>(dataBits);
    line.parity = static_cast<uint8_t>(parity);
    line.stopBits = text[2] == '2' ? 2 : 0;
    return true;
}

int HandshakeOf(const LineSettings& line)
{
    return (line.outXonXoff ? 1 : 0) + (line.rtsControl == kRtsHandshake ? 2 : 0);
}

void SetHandshake(int choice, LineSettings& line)
{
    line.outXonXoff = (choice & 1) != 0;
    line.rtsControl = (choice & 2) != 0 ? kRtsHandshake : kRtsDisabled;
}

std::optional<int> HandshakeNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kHandshakeNames.size(); ++i)
        if (name == kHandshakeNames[i])
            return static_cast<int>(i);
    return std::nullopt;
}
