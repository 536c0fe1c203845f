#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class NumberStatus { Ok, NotANumber, OutOfRange };

struct ParsedNumber {
    NumberStatus status = NumberStatus::NotANumber;
    unsigned long value = 0;
};

// A decimal number, or a hexadecimal one after "0x" or "0X"; the whole text
// must be the number. A leading 0 does not mean octal: people type "010"
// meaning ten. A number too large for any limit is OutOfRange, not a
// failure to read it.
ParsedNumber ParseNumber(std::string_view text, unsigned long minimum, unsigned long maximum);

// Volts as typed for a threshold, "17", "17.0" or "9.5", in tenths of a
// volt: the precision the thresholds are shown and compared in. More than
// one decimal, a sign or hexadecimal is not a voltage.
std::optional<int> ParseTenths(std::string_view text);
