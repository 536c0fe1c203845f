#pragma once

#include "command.h"

#include <string>

// "dynaskop-cli [OPTION]... COMMAND [ARG]...": how the tool is called.
extern const char kToolSynopsis[];

// The text of `dynaskop-cli --help`: options, commands, the output layout
// and the exit status.
std::string ToolHelp();

// The text of `dynaskop-cli COMMAND --help`: its synopsis, what it does and
// the lines it prints.
std::string CommandHelp(Command command);
