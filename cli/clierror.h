#pragma once

#include "cli/exitcode.h"

#include <stdexcept>
#include <string>

// A message made to stay one printable line whatever it quotes: a control
// character (a line end, a backspace, an escape that would drive the
// terminal) in a word the user gave is shown as \xHH.
inline std::string PrintableLine(const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0xF];
        } else {
            line += c;
        }
    }
    return line;
}

// A command ends early for a reason the user must read: the message is one
// line, and the code is the exit status it ends with. Controller silence is
// not one of these: it arrives as the link's CZelException.
class CCliError : public std::runtime_error {
public:
    CCliError(ExitCode code, const std::string& message)
        : std::runtime_error(PrintableLine(message)), m_code(code)
    {
    }

    ExitCode Code() const { return m_code; }

    static CCliError Usage(const std::string& message) { return {ExitCode::Usage, message}; }
    static CCliError Local(const std::string& message) { return {ExitCode::LocalFailure, message}; }

private:
    ExitCode m_code;
};
