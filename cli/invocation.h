#pragma once

#include "command.h"
#include "linkoptions.h"
#include "setrequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything the command line asks for, read and checked as far as it can
// be without the controller. Building it throws CCliError (usage) for the
// first thing wrong, so a command that starts has nothing left to refuse
// but what depends on the connected model.
struct Invocation {
    LinkOptions link;
    bool help = false;              // print help instead of running
    std::optional<Command> command; // absent only with help: the tool's own help
    bool json = false;              // info, throttle and the get commands
    bool table = false;             // throttle
    std::optional<uint8_t> sensor;  // throttle-write
    uint16_t address = 0;           // the get and set-memory commands
    uint16_t value = 0;             // set-eeprom, set-flash
    SetRequest set;                 // set
    std::string curve;              // throttle-write: a built-in curve's name
    std::string file;               // export-errors
};

Invocation ParseInvocation(const std::vector<std::string>& args);

// The option ranges the help text quotes.
inline constexpr unsigned long kMinBaud = 50;
inline constexpr unsigned long kMaxBaud = 4000000;
inline constexpr unsigned long kMaxRetries = 99;
inline constexpr unsigned long kMaxDelayMs = 60000;
inline constexpr unsigned long kMaxLogLevel = 5;
