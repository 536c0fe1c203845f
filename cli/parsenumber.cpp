/*
 * Reads numbers typed on the command line without exceptions or locale: whole numbers checked
 * against a range, and voltages turned into integer tenths. Bad text is reported through the
 * return value.
 */
#include "cli/parsenumber.h"

#include <limits>

namespace {

int DigitValue(char c, unsigned base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ParsedNumber ParseNumber(std::string_view text, unsigned long minimum, unsigned long maximum)
{
    unsigned base = 10;
    // "0x" alone is too short for the prefix, stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return {};
    unsigned long value = 0;
    bool overflow = false;
    constexpr unsigned long kMax = std::numeric_limits<unsigned long>::max();
    for (char c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return {};
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With a 32-bit
        // maximum of 4294967295, 429496729 may still take a 5 but not a 6. The loop goes on after
        // an overflow so that a bad character further along still makes the text NotANumber.
        if (value > (kMax - static_cast<unsigned long>(digit)) / base)
            overflow = true;
        else
            value = value * base + static_cast<unsigned long>(digit);
    }
    if (overflow || value < minimum || value > maximum)
        return {NumberStatus::OutOfRange, 0};
    return {NumberStatus::Ok, value};
}

std::optional<int> ParseTenths(std::string_view text)
{
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // "17." and ".5" are typing slips more often than meant; a threshold
    // is a written-out number.
    if (whole.empty() || whole.size() > 4 ||
        (dot != std::string_view::npos && fraction.size() != 1))
        return std::nullopt;
    int tenths = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        tenths = tenths * 10 + (c - '0');
    }
    // "9.5" gives 9, then 90, then 95; "17" has no fraction and ends at 170. Four whole digits at
    // most keep the result within 99999.
    tenths *= 10;
    if (!fraction.empty()) {
        if (fraction[0] < '0' || fraction[0] > '9')
            return std::nullopt;
        tenths += fraction[0] - '0';
    }
    return tenths;
}
