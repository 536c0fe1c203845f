/*
 * Fetches a single EEPROM cell over the caller's link.
 */
#include "model/optionbyte.h"

#include "link/link.h"
#include "model/eepromcells.h"

uint8_t ReadOptionByte(CLink& link)
{
    uint8_t options = 0;
    link.GetEeprom(eeprom::kOptions, options);
    return options;
}
