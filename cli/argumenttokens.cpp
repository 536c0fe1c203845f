#include "cli/argumenttokens.h"

#include "cli/clierror.h"
#include "cli/commandtable.h"
#include "cli/globaloptions.h"
#include "cli/helptext.h"

#include <cctype>
#include <string_view>

namespace {

struct OptionSpec {
    std::string name;
    const char* valueName; // nullptr for an option that takes no value
};

// Every option the tool knows: the global ones, then the commands' own in
// the order the commands first take them, then --help and --version.
const std::vector<OptionSpec>& KnownOptions()
{
    static const std::vector<OptionSpec> options = [] {
        std::vector<OptionSpec> known;
        const auto add = [&known](const char* name, const char* valueName) {
            for (const OptionSpec& spec : known)
                if (spec.name == name)
                    return;
            known.push_back({name, valueName});
        };
        for (const GlobalOption& option : GlobalOptions())
            add(option.name, option.valueName);
        for (const CommandDescriptor* command : Commands())
            for (const CommandOption& option : command->options)
                add(option.name, option.valueName);
        add("--help", nullptr);
        add("--version", nullptr);
        return known;
    }();
    return options;
}

const OptionSpec* FindOption(std::string_view name)
{
    for (const OptionSpec& spec : KnownOptions())
        if (name == spec.name)
            return &spec;
    return nullptr;
}

[[noreturn]] void UnknownOption(const std::string& word)
{
    throw CCliError::Usage("unknown option '" + word + "' (usage: " + kToolSynopsis +
                           "; options: " + OptionNames() + ")");
}

// "-5" is a mistyped number, for the argument's own check to refuse with
// its range, rather than an option nobody has heard of.
bool LooksLikeOption(const std::string& word)
{
    // A lone "-" fails the length test and so is a plain word. The cast is needed because isdigit
    // is undefined for a negative char.
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

} // namespace

ArgumentTokens TokenizeArguments(const std::vector<std::string>& args)
{
    ArgumentTokens tokens;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || !LooksLikeOption(word)) {
            tokens.words.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "-h") {
            tokens.help = true;
            continue;
        }
        if (word.rfind("--", 0) != 0)
            UnknownOption(word);
        // Only the first '=' splits: "--log=a=b" gives "--log" and "a=b". Without one, eq is npos
        // and substr returns the whole word.
        const std::size_t eq = word.find('=');
        const std::string name = word.substr(0, eq);
        const OptionSpec* spec = FindOption(name);
        if (spec == nullptr)
            UnknownOption(word);
        OptionToken token{name, {}};
        if (spec->valueName == nullptr) {
            if (eq != std::string::npos)
                throw CCliError::Usage(name + " takes no value");
        } else if (eq != std::string::npos) {
            token.value = word.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken even if it starts with a dash, and the increment keeps the
            // loop from reading it again.
            token.value = args[++i];
        } else {
            throw CCliError::Usage(name + " needs " + spec->valueName);
        }
        // --version is answered before the words are read, unless a --help
        // came first.
        if (name == "--help" || name == "--version")
            tokens.help = true;
        else
            tokens.options.push_back(token);
    }
    return tokens;
}

std::string OptionNames()
{
    std::string text;
    for (const OptionSpec& spec : KnownOptions())
        text += (text.empty() ? "" : ", ") + spec.name;
    return text;
}
