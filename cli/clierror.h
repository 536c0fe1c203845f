#pragma once

#include "exitcode.h"

#include <stdexcept>
#include <string>

// A command ends early for a reason the user must read: the message is one
// line, and the code is the exit status it ends with. Controller silence is
// not one of these: it arrives as the link's CZelException.
class CCliError : public std::runtime_error {
public:
    CCliError(ExitCode code, const std::string& message) : std::runtime_error(message), m_code(code)
    {
    }

    ExitCode Code() const { return m_code; }

    static CCliError Usage(const std::string& message) { return {ExitCode::Usage, message}; }
    static CCliError Local(const std::string& message) { return {ExitCode::LocalFailure, message}; }

private:
    ExitCode m_code;
};
