#include "model/errorring.h"

#include "model/eepromcells.h"

#include <cstdio>

namespace {

uint8_t CellBelow(uint8_t cell)
{
    // Below 93 comes 124, so position 94 gives 94, 93, 124, 123 and so on down to 95.
    return cell == eeprom::kErrorRingFirst ? eeprom::kErrorRingLast
                                           : static_cast<uint8_t>(cell - 1);
}

} // namespace

bool IsErrorRingPosition(uint8_t position)
{
    return position >= eeprom::kErrorRingFirst && position <= eeprom::kErrorRingLast;
}

ErrorRing ErrorRingOrder(uint8_t position)
{
    ErrorRing order{};
    uint8_t cell = position;
    for (uint8_t& address : order) {
        address = cell;
        cell = CellBelow(cell);
    }
    return order;
}

std::string FormatErrorLog(const ErrorRing& values)
{
    std::string text;
    // Holds a comma, two digits and the terminating zero.
    char digits[4];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : ",%02X", values[i]);
        text += digits;
    }
    return text;
}
