#include "startoptions.h"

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
    "\n"
    "The serial port and the link's timing can also be changed while the\n"
    "tool runs, under Settings > Port... and Settings > Program....\n";

StartOptions ParseStartOptions(const std::vector<std::string>& arguments)
{
    StartOptions options;
    const std::string portEquals = "--port=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--service") {
            options.service = true;
        } else if (argument == "--port") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                options.error = "--port needs a device";
                return options;
            }
            options.port = arguments[++i];
        } else if (argument.rfind(portEquals, 0) == 0) {
            if (argument.size() == portEquals.size()) {
                options.error = "--port needs a device";
                return options;
            }
            options.port = argument.substr(portEquals.size());
        }
    }
    return options;
}
