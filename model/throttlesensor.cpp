/*
 * Passes each call to the link and keeps no copy of the result, so a later read asks through the
 * link again.
 */
#include "model/throttlesensor.h"

#include "link/link.h"
#include "model/eepromcells.h"
#include "model/optionbyte.h"

uint8_t ThrottleSensor::ReadType()
{
    uint8_t code = 0;
    m_link.GetEeprom(eeprom::kSensorType, code);
    return code;
}

bool ThrottleSensor::ReadTypeMayChange()
{
    return eeprom::OptionalInputsMayChange(ReadOptionByte(m_link));
}

void ThrottleSensor::WriteType(uint8_t code)
{
    m_link.SetEeprom(eeprom::kSensorType, code);
}
