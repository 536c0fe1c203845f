#pragma once

#include "cli/argumenttokens.h"

#include <string>
#include <string_view>
#include <vector>

struct Invocation;

// An option of the whole tool, before or after any command: the port, the
// line, the link's timing and the diagnostics log. Its name, the name of
// its value in the help, its help line (ranges and defaults from the
// settings table), and how it goes into the invocation, with the check of
// its value.
struct GlobalOption {
    const char* name;
    const char* valueName;
    std::string help;
    void (*apply)(Invocation& invocation, const OptionToken& option);
};

// In the order the tool's help lists them.
const std::vector<GlobalOption>& GlobalOptions();

const GlobalOption* FindGlobalOption(std::string_view name);
