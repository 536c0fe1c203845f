/*
 * Packs the two switches into bits 0 and 1 and unpacks them: both on gives 0x03.
 */
#include "model/switchbyte.h"

uint8_t ComposeSwitchByte(const Switches& switches)
{
    return static_cast<uint8_t>((switches.highPedalDisable ? kHighPedalDisableBit : 0) |
                                (switches.plugBrake ? kPlugBrakeBit : 0));
}

Switches DecodeSwitchByte(uint8_t byte)
{
    return {(byte & kHighPedalDisableBit) != 0, (byte & kPlugBrakeBit) != 0};
}
