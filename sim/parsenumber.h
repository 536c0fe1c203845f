#pragma once

#include <string>

namespace sim {

// Reads a decimal number, or a hexadecimal one after "0x" or "0X"; the whole
// text must be the number and it must not exceed limit. (A leading 0 does
// not mean octal: people type "010" meaning ten.)
bool ParseNumber(const std::string& text, unsigned long limit, unsigned long* value);

} // namespace sim
