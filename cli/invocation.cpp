#include "cli/invocation.h"

#include "cli/argumenttokens.h"
#include "cli/clierror.h"
#include "cli/commandtable.h"
#include "cli/globaloptions.h"
#include "cli/helptext.h"
#include "platform/programinfo.h"

namespace {

void CheckArgumentCount(const CommandDescriptor& spec, const std::vector<std::string>& words)
{
    if (spec.argumentCount < 0)
        return;
    const int given = static_cast<int>(words.size()) - 1;
    if (given < spec.argumentCount) {
        const std::string arguments = spec.arguments;
        std::size_t start = 0;
        for (int i = 0; i < given; ++i)
            start = arguments.find(' ', start) + 1;
        const std::string missing = arguments.substr(start, arguments.find(' ', start) - start);
        throw CCliError::Usage(std::string(spec.name) + ": missing " + missing +
                               " (usage: " + CommandUsage(spec) + ")");
    }
    if (given > spec.argumentCount)
        throw CCliError::Usage(std::string(spec.name) + ": unexpected argument '" +
                               words[static_cast<std::size_t>(spec.argumentCount) + 1] +
                               "' (usage: " + CommandUsage(spec) + ")");
}

// The command's own options first: monitor's --log is its poll log, not
// the diagnostics log. An option of other commands only is refused.
void ApplyOption(Invocation& inv, const CommandDescriptor& spec, const OptionToken& o)
{
    if (const CommandOption* own = spec.FindOption(o.name)) {
        own->apply(inv.arguments, o.value);
        return;
    }
    if (const GlobalOption* global = FindGlobalOption(o.name)) {
        global->apply(inv, o);
        return;
    }
    throw CCliError::Usage(o.name + " does not apply to " + spec.name + " (only to " +
                           CommandsTaking(o.name) + ")");
}

// A command on one controller takes one --port; one that runs on several
// takes every --port given.
void CheckPorts(Invocation& inv, const CommandDescriptor& spec)
{
    if (inv.ports.empty())
        inv.ports.push_back(inv.link.port);
    if (spec.ports == PortUse::One && inv.ports.size() > 1)
        throw CCliError::Usage(std::string(spec.name) + " works on one controller: --port '" +
                               inv.ports[1] + "' is one too many");
    inv.link.port = inv.ports.front();
}

Invocation ParseWords(const std::vector<std::string>& args)
{
    const ArgumentTokens tokens = TokenizeArguments(args);
    Invocation inv;
    inv.help = tokens.help;
    if (tokens.words.empty()) {
        if (inv.help)
            return inv;
        throw CCliError::Usage("no command given (one of " + std::string(CommandNames()) + ")");
    }
    const CommandDescriptor* spec = FindCommand(tokens.words[0]);
    if (spec == nullptr)
        throw CCliError::Usage("unknown command '" + tokens.words[0] + "' (one of " +
                               std::string(CommandNames()) + ")");
    inv.command = spec;
    inv.arguments = spec->emptyArguments();
    if (inv.help)
        return inv;
    CheckArgumentCount(*spec, tokens.words);
    for (const OptionToken& option : tokens.options)
        ApplyOption(inv, *spec, option);
    spec->readArguments(inv.arguments,
                        std::vector<std::string>(tokens.words.begin() + 1, tokens.words.end()));
    CheckPorts(inv, *spec);
    return inv;
}

} // namespace

// Answers a version request before anything is tokenized, so errors elsewhere in the arguments
// cannot hide it. Everything else goes through ParseWords, whose usage errors reach the caller
// unless help was asked for.
Invocation ParseInvocation(const std::vector<std::string>& args)
{
    const platform::InfoRequest info = platform::FindInfoRequest(args);
    if (info == platform::InfoRequest::Version) {
        Invocation inv;
        inv.version = true;
        return inv;
    }
    try {
        Invocation inv = ParseWords(args);
        // Also where --help stands as another option's value.
        inv.help = inv.help || info == platform::InfoRequest::Help;
        return inv;
    } catch (const CCliError&) {
        // --help is answered whatever else is wrong; where the words name
        // no command, with the tool's own help.
        if (info != platform::InfoRequest::Help)
            throw;
        // Starts from a blank Invocation, so nothing parsed before the error is carried over, not
        // even a command already recognised.
        Invocation inv;
        inv.help = true;
        return inv;
    }
}
