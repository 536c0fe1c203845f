#pragma once

#include <string>
#include <string_view>

// A number as every readout and log line of the tool writes it: with a
// decimal point whatever the user's locale (a window toolkit switches the C
// library to it, where "%.1f" would give "36,2" on a German desktop and
// break a CSV line), rounded as printf rounds.
std::string FixedText(double value, int decimals);

// The number a text of FixedText stands for, read with a decimal point
// whatever the locale; 0 for a text that does not begin with a number.
double FixedTextValue(std::string_view text);
