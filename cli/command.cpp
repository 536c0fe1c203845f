/*
 * Keeps one constant table with a row for each command and answers questions from it: by the name
 * a user types, by enum value, or as a joined list of names for messages. The rows stand in enum
 * order, which is checked while compiling, so that an enum value can serve directly as an index.
 */
#include "command.h"

#include <string>

namespace {

// Rows are filled by position, and trailing fields left out take their defaults from CommandSpec.
// Neighbouring bools swapped by mistake still compile, so check a new row against the order of the
// struct's fields.
constexpr std::array<CommandSpec, kCommandCount> kCommands = {{
    {Command::Info, "info", "", 0, true, false, false,
     "model and the Control Panel parameters, as stored and as shown"},
    {Command::GetEeprom, "get-eeprom", "ADDR", 1, true, false, false, "read one EEPROM byte"},
    {Command::GetRam, "get-ram", "ADDR", 1, true, false, false,
     "read three RAM bytes from ADDR on"},
    {Command::GetFlash, "get-flash", "ADDR", 1, true, false, false, "read one FLASH word"},
    {Command::SetEeprom, "set-eeprom", "ADDR VALUE", 2, false, false, false,
     "write one EEPROM byte, verified by read-back"},
    {Command::SetFlash, "set-flash", "ADDR VALUE", 2, false, false, false,
     "write one FLASH word, verified by read-back"},
    {Command::Set, "set", "NAME VALUE", 2, false, false, false,
     "set one Control Panel parameter in its display unit"},
    {Command::Throttle, "throttle", "", 0, true, true, false,
     "throttle sensor type and the curve the table holds"},
    {Command::ThrottleWrite, "throttle-write", "CURVE", 1, false, false, true,
     "write a built-in curve into the throttle table"},
    {Command::ExportErrors, "export-errors", "FILE", 1, false, false, false,
     "save the error history to FILE"},
    {Command::Reset, "reset", "", 0, false, false, false, "reset the controller"},
    {Command::Monitor, "monitor", "[GAUGE]...", -1, true, false, false,
     "poll live values until interrupted, a line a poll", PortUse::One, true},
    {Command::Ports, "ports", "", 0, true, false, false,
     "list the serial ports present on this machine", PortUse::None},
    {Command::Backup, "backup", "FILE", 1, false, false, false,
     "save the controller's settings and throttle table to FILE"},
    {Command::Diff, "diff", "FILE", 1, true, false, false,
     "compare the controller with a saved FILE", PortUse::One, false, true},
    {Command::Restore, "restore", "FILE", 1, false, false, false,
     "make the controller equal to a saved FILE, writing only what differs", PortUse::One, false,
     true, true},
    {Command::Upgrade, "upgrade", "FILE", 1, false, false, false,
     "load new firmware from an Intel HEX FILE, on every --port at once", PortUse::Several, false,
     false, false, true},
    {Command::CheckHex, "check-hex", "FILE", 1, false, false, false,
     "check an Intel HEX FILE as upgrade does, touching no controller", PortUse::None},
}};

// GetCommand finds a command by its position.
constexpr bool InEnumOrder()
{
    // With the first two rows swapped, the id at i = 0 would be GetEeprom, which is 1, and the
    // build would stop.
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (static_cast<std::size_t>(kCommands[i].id) != i)
            return false;
    return true;
}
static_assert(InEnumOrder());

} // namespace

const std::array<CommandSpec, kCommandCount>& Commands()
{
    return kCommands;
}

// The match is exact, case included; an unknown name gives nullptr, which the caller must check.
const CommandSpec* FindCommand(std::string_view name)
{
    for (const CommandSpec& spec : kCommands)
        if (name == spec.name)
            return &spec;
    return nullptr;
}

// The index is not checked at run time, so id must be one of the enumerators that has a row.
const CommandSpec& GetCommand(Command id)
{
    return kCommands[static_cast<std::size_t>(id)];
}

std::string_view CommandNames()
{
    // Built on the first call and kept for the rest of the run, because the returned view points
    // into this string.
    static const std::string names = [] {
        std::string text;
        for (const CommandSpec& spec : kCommands)
            text += (text.empty() ? "" : ", ") + std::string(spec.name);
        return text;
    }();
    return names;
}

// The member pointer picks which bool column to test: the one set for diff and restore alone gives
// "diff, restore". A column set nowhere gives an empty string.
std::string CommandsTaking(bool CommandSpec::*option)
{
    std::string text;
    for (const CommandSpec& spec : kCommands)
        if (spec.*option)
            text += (text.empty() ? "" : ", ") + std::string(spec.name);
    return text;
}
