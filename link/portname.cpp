/*
 * Checks and converts a COM name in one pass.
 */
#include "link/portname.h"

#include <cctype>

int ComPortNumber(const std::string& portName, int maxNumber)
{
    if (portName.size() < 4 || portName.size() > 6)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(portName[i])) != "COM"[i])
            return 0;
    // Refuses "COM0" as well as "COM01", so a number has one spelling.
    if (portName[3] == '0')
        return 0;
    int number = 0;
    for (std::size_t i = 3; i < portName.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(portName[i])))
            return 0;
        number = number * 10 + (portName[i] - '0');
    }
    // At most three digits get here, so number can't overflow.
    return number <= maxNumber ? number : 0;
}
