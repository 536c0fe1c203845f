#pragma once

#include <optional>
#include <string>
#include <vector>

// What the tool's own command-line options ask for. Qt's options (such as
// -platform offscreen or -style fusion) are left to Qt; any other option is
// an error.
struct StartOptions {
    bool help = false;
    bool version = false;
    // The five memory viewer commands stay in the Tools menu.
    bool service = false;
    // The device to open for this run instead of the stored one.
    std::optional<std::string> port;
    // Not empty: the options are wrong, and this says how.
    std::string error;
};

StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

// What --help prints.
extern const char kStartUsage[];
