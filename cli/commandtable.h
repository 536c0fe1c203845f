#pragma once

#include "cli/commanddescriptor.h"

#include <string>
#include <string_view>
#include <vector>

// Every command of the tool, in the order its help lists them. A command is
// written in its own file (its arguments, options, help text and run) and
// named once here.
const std::vector<const CommandDescriptor*>& Commands();

const CommandDescriptor* FindCommand(std::string_view name);

// "info, get-eeprom, ..., reset", for messages that name the choices.
std::string_view CommandNames();
// The commands that take a command option, for the message refusing it
// elsewhere.
std::string CommandsTaking(std::string_view option);
