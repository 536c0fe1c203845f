#include "cli/helptext.h"

#include "cli/commandtable.h"
#include "cli/globaloptions.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kInformationOptions =
    "  -h, --help        this text; COMMAND --help describes one command\n"
    "  --version         the version of the tool\n"
    "  --                ends the options (for a FILE that starts with a dash)\n";

const char* const kLayout =
    "Numbers are decimal or 0x-hexadecimal; volts are decimal, with at most one decimal.\n"
    "\n"
    "Output, on stdout: one item a line, the key first and its values after it, separated\n"
    "by single spaces, numbers in decimal:\n"
    "  model 0 ZL-100\n"
    "  under-voltage 166 17.0 Volts\n"
    "COMMAND --help lists each command's lines. With --json, info, throttle, diff and the\n"
    "get commands print one JSON object on one line instead, monitor one a poll, ports one\n"
    "array. Messages go to stderr, and so does a progress bar during throttle reads and\n"
    "writes and upgrades when stderr is a terminal.\n"
    "\n"
    "Exit status:\n"
    "  0    done\n"
    "  1    the controller did not answer (\"Motor controller is not responding\" on stderr)\n"
    "  2    bad usage or a bad argument (one line on stderr), a parameter-set file\n"
    "       refused (the field named); nothing was sent to the controller, or, where\n"
    "       the connected model decides (set, throttle-write --sensor, restore), only\n"
    "       the reads that found it out\n"
    "  3    local failure: the device cannot be opened or its adapter was unplugged (\"the\n"
    "       serial adapter DEVICE was unplugged\", at once), a file cannot be written\n"
    "  4    diff, restore: the controller and the file differ (after a restore: still)\n"
    "  5    upgrade: the controller did not come up in the mode it was brought to (its\n"
    "       bootloader, or after the last word its program)\n"
    "  130  interrupted by SIGINT, SIGTERM or SIGHUP: a wait for a reply ends at once, and\n"
    "       a throttle write says how far it got; monitor ends so\n";

// "  --sensor TYPE     HELP", the help's column after 20 characters.
std::string OptionLine(const char* name, const char* valueName, const std::string& help)
{
    std::string option = name;
    if (valueName != nullptr)
        option += std::string(" ") + valueName;
    char line[64];
    std::snprintf(line, sizeof line, "  %-18s", option.c_str());
    std::string text = line + help;
    if (text.back() != '\n')
        text += '\n';
    return text;
}

// The commands' own options, each once, in the order the commands first
// take them.
std::string CommandOptionLines()
{
    std::string text;
    std::vector<std::string> listed;
    for (const CommandDescriptor* spec : Commands())
        for (const CommandOption& option : spec->options) {
            if (std::find(listed.begin(), listed.end(), option.name) != listed.end())
                continue;
            listed.push_back(option.name);
            text += OptionLine(option.name, option.valueName, option.help);
        }
    return text;
}

} // namespace

// A const at namespace scope is local to its file by default; the extern declaration in
// helptext.h, included above, is what lets other files link to this one.
const char kToolSynopsis[] = "dynaskop-cli [OPTION]... COMMAND [ARG]...";

std::string ToolHelp()
{
    std::string text = std::string("Usage: ") + kToolSynopsis + "\n" +
                       "Service tool for Korvane motor controllers on a serial line.\n\n";
    text += "Options (before or after the command):\n";
    for (const GlobalOption& option : GlobalOptions())
        text += OptionLine(option.name, option.valueName, option.help);
    text += kInformationOptions;
    text += "\nCommand options:\n";
    text += CommandOptionLines();
    text += "\nCommands:\n";
    for (const CommandDescriptor* spec : Commands()) {
        char line[160];
        const std::string synopsis = std::string(spec->name) + " " + spec->arguments;
        std::snprintf(line, sizeof line, "  %-25s %s\n", synopsis.c_str(), spec->summary);
        text += line;
    }
    text += "\n";
    text += kLayout;
    return text;
}

std::string CommandUsage(const CommandDescriptor& spec)
{
    std::string usage = std::string("dynaskop-cli [options] ") + spec.name;
    if (*spec.arguments)
        usage += std::string(" ") + spec.arguments;
    return usage;
}

std::string CommandHelp(const CommandDescriptor& spec)
{
    std::string text = "Usage: " + CommandUsage(spec);
    for (const CommandOption& option : spec.options) {
        text += std::string(" [") + option.name;
        if (option.valueName != nullptr)
            text += std::string(" ") + option.valueName;
        text += "]";
    }
    text += "\n";
    text += spec.details;
    text += "\nSee dynaskop-cli --help for the options and the exit status.\n";
    return text;
}
