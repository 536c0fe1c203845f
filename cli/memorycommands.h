#pragma once

#include "cli/commanddescriptor.h"

#include <cstdint>

// get-eeprom, get-ram, get-flash ADDR [--json]; set-eeprom, set-flash ADDR VALUE
struct MemoryArguments {
    bool json = false;
    uint16_t address = 0;
    uint16_t value = 0; // set-eeprom, set-flash
};

// One transaction each (a set is verified by the link's read-back). Each
// writes the lines of memoryformat.h, or its JSON object for a get with
// --json.
const CommandDescriptor& GetEepromCommand();
const CommandDescriptor& GetRamCommand();
const CommandDescriptor& GetFlashCommand();
const CommandDescriptor& SetEepromCommand();
const CommandDescriptor& SetFlashCommand();
