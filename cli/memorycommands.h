#pragma once

#include "commandcontext.h"

#include <string>

// get-eeprom, get-ram, get-flash, set-eeprom and set-flash: one transaction
// each (a set is verified by the link's read-back). Returns the lines of
// memoryformat.h, or its JSON object for a get with --json.
std::string RunMemoryCommand(const CommandContext& context);
