#pragma once

#include "cli/commanddescriptor.h"

#include <string>

// "dynaskop-cli [OPTION]... COMMAND [ARG]...": how the tool is called.
extern const char kToolSynopsis[];

// The text of `dynaskop-cli --help`: options, commands, the output layout
// and the exit status, from the option and command tables.
std::string ToolHelp();

// "dynaskop-cli [options] get-flash ADDR": how a command is called.
std::string CommandUsage(const CommandDescriptor& spec);

// The text of `dynaskop-cli COMMAND --help`: its synopsis with its own
// options, what it does and the lines it prints.
std::string CommandHelp(const CommandDescriptor& spec);
