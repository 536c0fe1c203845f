/*
 * Converts between numbers and text with to_chars and from_chars, whose results no locale can
 * alter.
 */
#include "model/numbertext.h"

#include <charconv>

std::string FixedText(double value, int decimals)
{
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

double FixedTextValue(std::string_view text)
{
    double value = 0;
    // On failure value stays unmodified, so 0 comes back.
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return value;
}
