#pragma once

#include <cstdint>

class CLink;

// The throttle sensor settings the controller keeps in EEPROM next to its
// throttle table: the sensor type code (see sensortype.h) and whether the
// user may change it. Each call is one transaction: it completes or lets
// the link's CZelException through.
class ThrottleSensor {
public:
    explicit ThrottleSensor(CLink& link) : m_link(link) {}

    uint8_t ReadType();
    // Bit 0 of the option byte.
    bool ReadTypeMayChange();
    void WriteType(uint8_t code);

private:
    CLink& m_link;
};
