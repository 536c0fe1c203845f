#pragma once

#include "cli/commanddescriptor.h"
#include "cli/linkoptions.h"

#include <any>
#include <string>
#include <vector>

// Everything the command line asks for, read and checked as far as it can
// be without the controller. Building it throws CCliError (usage) for the
// first thing wrong, so a command that starts has nothing left to refuse
// but what depends on the connected model.
struct Invocation {
    // link.port is the first --port (or COM2); ports has every --port in
    // the order given, or just COM2 when none was.
    LinkOptions link;
    std::vector<std::string> ports;
    bool help = false;                          // print help instead of running
    bool version = false;                       // print the version instead of running
    const CommandDescriptor* command = nullptr; // absent only with help or version
    std::any arguments;                         // the command's own struct

    // The command's arguments; only of the kind the command takes.
    template <class T> const T& Arguments() const { return std::any_cast<const T&>(arguments); }
};

Invocation ParseInvocation(const std::vector<std::string>& args);
