#pragma once

#include <string>

// The checks that the options and the commands' arguments share. Each
// throws CCliError (usage) naming what it read.

// "50-4000000".
std::string RangeText(unsigned long minimum, unsigned long maximum);

// A number in [minimum, maximum], decimal or 0x-hex (ParseNumber); what
// names it in the message: "--baud", "get-flash ADDR".
unsigned long NumberValue(const std::string& what, const std::string& text, unsigned long minimum,
                          unsigned long maximum);

// A file name given to command: refused when empty.
std::string FileArgument(const std::string& command, const std::string& path);
