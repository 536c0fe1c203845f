#pragma once

#include <cstdint>

class CLink;

// The controller's option byte (see eeprom::kOptions), read once over the
// link. Lets the link's CZelException through.
uint8_t ReadOptionByte(CLink& link);
