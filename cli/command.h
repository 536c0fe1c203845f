#pragma once

#include <array>
#include <string>
#include <string_view>

enum class Command {
    Info,
    GetEeprom,
    GetRam,
    GetFlash,
    SetEeprom,
    SetFlash,
    Set,
    Throttle,
    ThrottleWrite,
    ExportErrors,
    Reset,
    Monitor,
    Ports,
    Backup,
    Diff,
    Restore,
    Upgrade,
    CheckHex,
};

// Which controllers a command works on: none (a check of a file, the list
// of ports), one, or every --port given, at once.
enum class PortUse { None, One, Several };

// What the command line needs to know about a command before anything is
// opened: its name, its arguments, the ports it needs and which of the
// command options it takes.
struct CommandSpec {
    Command id;
    const char* name;
    const char* arguments; // as the synopsis writes them, "" for none
    int argumentCount;     // -1: any number
    bool takesJson;
    bool takesTable;
    bool takesSensor;
    const char* summary; // one line for the tool's help
    PortUse ports = PortUse::One;
    bool takesPolling = false;  // --interval, --count, and --log as the monitor log
    bool takesNoTable = false;  // --no-table: a parameter set without the throttle table
    bool takesRestore = false;  // --dry-run, --force-model
    bool takesNoBackup = false; // --no-backup: upgrade without saving the parameters first
};

inline constexpr int kCommandCount = 18;

// In the order the tool's help lists them.
const std::array<CommandSpec, kCommandCount>& Commands();

const CommandSpec* FindCommand(std::string_view name);
const CommandSpec& GetCommand(Command id);

// "info, get-eeprom, ..., reset", for messages that name the choices.
std::string_view CommandNames();
// The commands that take an option, for the message refusing it elsewhere.
std::string CommandsTaking(bool CommandSpec::*option);
