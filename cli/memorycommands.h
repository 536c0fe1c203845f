#pragma once

#include "command.h"
#include "commandarguments.h"
#include "commandcontext.h"

// get-eeprom, get-ram, get-flash, set-eeprom and set-flash: one transaction
// each (a set is verified by the link's read-back). Writes the lines of
// memoryformat.h, or its JSON object for a get with --json.
void RunMemoryCommand(Command command, const MemoryArguments& arguments,
                      const CommandContext& context);
