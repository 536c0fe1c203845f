#pragma once

#include "cli/commandcontext.h"
#include "cli/exitcode.h"

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Which controllers a command works on: none (a check of a file, the list
// of ports), one, or every --port given, at once.
enum class PortUse { None, One, Several };

// An option that belongs to commands rather than to the link: its name, the
// name of its value in the help (none for a switch), its line under
// "Command options:" in the tool's help (continuation lines indented to the
// help's column), and how it goes into the command's arguments, with the
// check of its value.
struct CommandOption {
    const char* name;      // "--table"
    const char* valueName; // nullptr for a switch
    const char* help;
    std::function<void(std::any& arguments, const std::string& value)> apply;
};

// Everything the tool knows of one command: its name, its synopsis and
// summary for the help, the ports it needs, its own options, the text of
// its own help, and how its arguments are read and the command run. The
// arguments live in a std::any holding the command's own struct; the typed
// MakeCommand() below builds the three functions that know the struct.
struct CommandDescriptor {
    const char* name;
    const char* arguments; // as the synopsis writes them, "" for none
    int argumentCount;     // -1: any number
    const char* summary;   // one line for the tool's help
    PortUse ports;
    std::vector<CommandOption> options; // in the order its synopsis names them
    std::string details;                // COMMAND --help after the usage line
    std::function<std::any()> emptyArguments;
    // words: the positional arguments after the command's name, as many as
    // argumentCount asks for.
    std::function<void(std::any& arguments, const std::vector<std::string>& words)> readArguments;
    std::function<ExitCode(const std::any& arguments, const CommandContext& context)> run;

    const CommandOption* FindOption(std::string_view option) const
    {
        for (const CommandOption& own : options)
            if (option == own.name)
                return &own;
        return nullptr;
    }
};

// A command with its arguments struct A as it is written in its own file.
// read may be empty for a command without positional arguments; a command
// whose run ends only in done or a throw returns ExitCode::Done.
template <class A> struct TypedCommand {
    const char* name;
    const char* arguments;
    int argumentCount;
    const char* summary;
    PortUse ports = PortUse::One;
    std::vector<CommandOption> options = {};
    std::string details;
    std::function<void(A&, const std::vector<std::string>&)> read = {};
    std::function<ExitCode(const A&, const CommandContext&)> run;
};

template <class A> CommandDescriptor MakeCommand(TypedCommand<A> c)
{
    CommandDescriptor spec{
        c.name, c.arguments, c.argumentCount, c.summary, c.ports, c.options, c.details, {}, {}, {}};
    spec.emptyArguments = [] { return std::any(A{}); };
    spec.readArguments = [read = c.read](std::any& arguments,
                                         const std::vector<std::string>& words) {
        if (read)
            read(std::any_cast<A&>(arguments), words);
    };
    spec.run = [run = c.run](const std::any& arguments, const CommandContext& context) {
        return run(std::any_cast<const A&>(arguments), context);
    };
    return spec;
}

// The run of a command that ends in done or a throw.
template <class A>
std::function<ExitCode(const A&, const CommandContext&)> Done(void (*run)(const A&,
                                                                          const CommandContext&))
{
    return [run](const A& arguments, const CommandContext& context) {
        run(arguments, context);
        return ExitCode::Done;
    };
}

// A switch that sets a flag of the arguments.
template <class A> CommandOption Switch(const char* name, const char* help, bool A::*flag)
{
    return {name, nullptr, help, [flag](std::any& arguments, const std::string&) {
                std::any_cast<A&>(arguments).*flag = true;
            }};
}

// An option with a value, read (and checked) by read.
template <class A>
CommandOption Valued(const char* name, const char* valueName, const char* help,
                     std::function<void(A&, const std::string&)> read)
{
    return {name, valueName, help, [read](std::any& arguments, const std::string& value) {
                read(std::any_cast<A&>(arguments), value);
            }};
}

// The two options that several commands take, with their one help line.
template <class A> CommandOption JsonOption(bool A::*flag)
{
    return Switch("--json",
                  "info, throttle, monitor, ports, diff and the get commands: JSON\n"
                  "                    instead",
                  flag);
}
template <class A> CommandOption NoTableOption(bool A::*flag)
{
    return Switch("--no-table", "diff, restore: leave the throttle table out (it is the slow part)",
                  flag);
}
