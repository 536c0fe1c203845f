/*
 * Sorts the command-line words into the tool's own options, Qt's options and errors. A help or
 * version request is looked for first and ends the parse, so it wins over a wrong option elsewhere
 * on the line. The remaining words are walked once from left to right; Qt's options are recognised
 * by a table only so that they and their values can be stepped over. The first error stops the
 * walk, and the caller has to test the error text before using the other fields.
 */
#include "app/startoptions.h"

#include "platform/programinfo.h"

#include <array>
#include <string_view>

const char kStartUsage[] =
    "Usage: dynaskop [--port DEVICE] [--service] [Qt options]\n"
    "Dynaskop Monitor, the service tool for Korvane motor controllers.\n"
    "\n"
    "  --port DEVICE  open DEVICE (COM1-COM9 or a path such as /dev/ttyUSB0)\n"
    "                 instead of the port in the settings; it is stored at\n"
    "                 close as the port in use\n"
    "  --service      keep the memory viewer's five commands (Read FLASH,\n"
    "                 Write FLASH, Read EEPROM, Write EEPROM, Read RAM) in\n"
    "                 the Tools menu\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME, -style NAME or -display HOST:N,\n"
    "are taken too.\n"
    "\n"
    "The serial port and the link's timing can also be changed while the\n"
    "tool runs, under Settings > Port... and Settings > Program....\n";

namespace {

struct QtOption {
    std::string_view name; // with one dash; Qt takes two as well
    // True when the option needs a value, given either as the next word or after an equals sign.
    bool takesValue;
};

// The options that Qt's application object reads and removes itself (its
// own, and those of the X11 platform).
constexpr std::array<QtOption, 21> kQtOptions = {{
    {"-platform", true},        {"-platformpluginpath", true},
    {"-platformtheme", true},   {"-plugin", true},
    {"-qwindowgeometry", true}, {"-qwindowicon", true},
    {"-qwindowtitle", true},    {"-session", true},
    {"-style", true},           {"-stylesheet", true},
    {"-qmljsdebugger", true},   {"-display", true},
    {"-geometry", true},        {"-name", true},
    {"-title", true},           {"-visual", true},
    {"-reverse", false},        {"-widgetcount", false},
    {"-sync", false},           {"-nograb", false},
    {"-dograb", false},
}};

// Returns the table entry for a word, or nullptr when Qt does not know it. "--style=fusion" loses
// one dash and everything from the equals sign, and so matches "-style".
const QtOption* FindQtOption(std::string_view word)
{
    if (word.rfind("--", 0) == 0)
        word.remove_prefix(1);
    const std::size_t eq = word.find('=');
    // Without an equals sign eq is npos, and substr then returns the whole word.
    const std::string_view name = word.substr(0, eq);
    // A flag with a value attached does not match: "-sync=1" is reported as an unknown option.
    for (const QtOption& option : kQtOptions)
        if (option.name == name && (eq == std::string_view::npos || option.takesValue))
            return &option;
    return nullptr;
}

} // namespace

StartOptions ParseStartOptions(const std::vector<std::string>& arguments)
{
    StartOptions options;
    switch (platform::FindInfoRequest(arguments)) {
    case platform::InfoRequest::Help: options.help = true; return options;
    case platform::InfoRequest::Version: options.version = true; return options;
    case platform::InfoRequest::None: break;
    }
    const std::string portEquals = "--port=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Words after a bare "--" are not looked at, even when they begin with a dash.
        if (argument == "--")
            break;
        if (argument == "--service") {
            options.service = true;
        } else if (argument == "--port") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                options.error = "--port needs a device";
                return options;
            }
            // The increment steps over the device, so it is not parsed as an option. When a port
            // is given more than once, the last one counts.
            options.port = arguments[++i];
        } else if (argument.rfind(portEquals, 0) == 0) {
            // "--port=" with nothing after it is the same error as "--port" at the end of the
            // line.
            if (argument.size() == portEquals.size()) {
                options.error = "--port needs a device";
                return options;
            }
            options.port = argument.substr(portEquals.size());
        } else if (const QtOption* qt = FindQtOption(argument)) {
            // Its value is Qt's to check; the word after it is not ours.
            if (qt->takesValue && argument.find('=') == std::string::npos)
                ++i;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // Only words that begin with a dash and have something after it are errors. A lone "-"
            // and plain words are passed over without a message.
            options.error = "unknown option '" + argument + "'";
            return options;
        }
    }
    return options;
}
