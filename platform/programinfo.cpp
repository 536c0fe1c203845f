/*
 * Searches the arguments for a help or version request and joins the version text from macros.
 */
#include "platform/programinfo.h"

namespace platform {

InfoRequest FindInfoRequest(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        // Whole words only, so "-hv" passes by; an option's value, as in "-o --help", still
        // counts.
        if (argument == "--help" || argument == "-h")
            return InfoRequest::Help;
        if (argument == "--version")
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

const char* ProjectVersion()
{
    return DYNASKOP_VERSION;
}

std::string VersionText(const std::string& program)
{
    return program + " " + ProjectVersion() + "\n" + DYNASKOP_LEGAL_COPYRIGHT + "\n";
}

} // namespace platform
