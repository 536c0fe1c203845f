#pragma once

#include <string>
#include <vector>

// The command line cut into options and positional words, before any value
// is read: an option's value is taken from "--name=value" or from the next
// word. Options may stand before or after the command; "--" ends them, so
// that a file name may start with a dash.
struct OptionToken {
    std::string name; // with its dashes: "--port"
    std::string value;
};

struct ArgumentTokens {
    std::vector<OptionToken> options; // in the order given; --help is not among them
    std::vector<std::string> words;   // the command and its arguments
    bool help = false;
};

// Throws CCliError (usage) for an unknown option, a missing value or a
// value given to an option that takes none.
ArgumentTokens TokenizeArguments(const std::vector<std::string>& args);

// "--port, --baud, ..." for messages that name the choices.
std::string OptionNames();
