#pragma once

#include "command.h"
#include "commandarguments.h"
#include "link/settinglimits.h"
#include "linkoptions.h"

#include <optional>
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
    bool help = false;              // print help instead of running
    bool version = false;           // print the version instead of running
    std::optional<Command> command; // absent only with help or version
    CommandArguments arguments;     // the command's own, by its kind

    // The command's arguments; only of the kind the command takes.
    template <class T> const T& Arguments() const { return std::get<T>(arguments); }
};

Invocation ParseInvocation(const std::vector<std::string>& args);

// The option ranges the help text quotes.
inline constexpr unsigned long kMinBaud = 50;
inline constexpr unsigned long kMaxBaud = 4000000;
inline constexpr unsigned long kMaxRetries = limits::kMaxRetries;
inline constexpr unsigned long kMaxDelayMs = limits::kMaxDelayMs;
inline constexpr unsigned long kMaxLogLevel = limits::kMaxLogLevel;
inline constexpr unsigned long kMaxIntervalMs = 3600000;
inline constexpr unsigned long kMaxPollCount = 4000000000;
