/*
 * Passes each call straight to the link as one EEPROM access and keeps no copy, so every read asks
 * the link afresh.
 */
#include "throttlesensor.h"

#include "eepromcells.h"
#include "link/link.h"

uint8_t ThrottleSensor::ReadType()
{
    uint8_t code = 0;
    m_link.GetEeprom(eeprom::kSensorType, code);
    return code;
}

bool ThrottleSensor::ReadTypeMayChange()
{
    uint8_t options = 0;
    m_link.GetEeprom(eeprom::kOptions, options);
    return eeprom::OptionalInputsMayChange(options);
}

void ThrottleSensor::WriteType(uint8_t code)
{
    m_link.SetEeprom(eeprom::kSensorType, code);
}
