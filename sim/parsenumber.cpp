/*
 * Converts digit by digit and writes to value only on success, so a refused text leaves the
 * caller's variable as it was.
 */
#include "sim/parsenumber.h"

namespace sim {

bool ParseNumber(const std::string& text, unsigned long limit, unsigned long* value)
{
    unsigned long base = 10;
    std::size_t i = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    // Only an empty text ends here; a bare "0x" stays decimal and fails at its x.
    if (i >= text.size())
        return false;
    unsigned long v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned long digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned long>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned long>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned long>(c - 'A' + 10);
        else
            return false;
        v = v * base + digit;
        // Checked after each digit: with limit 255, "300" is refused at 300.
        if (v > limit)
            return false;
    }
    *value = v;
    return true;
}

} // namespace sim
