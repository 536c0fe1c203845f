/*
 * Gathers the descriptors of the command files into one ordered table and answers every lookup by
 * walking it. A command absent from the table is therefore neither found by name, nor listed in
 * messages, nor named among those taking an option.
 */
#include "cli/commandtable.h"

#include "cli/memorycommands.h"
#include "cli/monitorcommand.h"
#include "cli/parametersetcommands.h"
#include "cli/portscommand.h"
#include "cli/servicecommands.h"
#include "cli/setcommand.h"
#include "cli/throttlecommands.h"
#include "cli/upgradecommands.h"

const std::vector<const CommandDescriptor*>& Commands()
{
    // Only addresses are kept, so each function here must return a reference to a descriptor that
    // outlives the table.
    static const std::vector<const CommandDescriptor*> commands = {
        &InfoCommand(),          &GetEepromCommand(),    &GetRamCommand(), &GetFlashCommand(),
        &SetEepromCommand(),     &SetFlashCommand(),     &SetCommand(),    &ThrottleCommand(),
        &ThrottleWriteCommand(), &ExportErrorsCommand(), &ResetCommand(),  &MonitorCommand(),
        &PortsCommand(),         &BackupCommand(),       &DiffCommand(),   &RestoreCommand(),
        &UpgradeCommand(),       &CheckHexCommand(),
    };
    return commands;
}

const CommandDescriptor* FindCommand(std::string_view name)
{
    for (const CommandDescriptor* spec : Commands())
        if (name == spec->name)
            return spec;
    return nullptr;
}

std::string_view CommandNames()
{
    // Built once and kept, since the returned view points into this string.
    static const std::string names = [] {
        std::string text;
        for (const CommandDescriptor* spec : Commands())
            text += (text.empty() ? "" : ", ") + std::string(spec->name);
        return text;
    }();
    return names;
}

std::string CommandsTaking(std::string_view option)
{
    // Stays empty when no command in the table has the option.
    std::string text;
    for (const CommandDescriptor* spec : Commands())
        if (spec->FindOption(option) != nullptr)
            text += (text.empty() ? "" : ", ") + std::string(spec->name);
    return text;
}
