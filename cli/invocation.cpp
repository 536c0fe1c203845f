/*
 * Turns the argument list into a checked Invocation, or throws a usage error for the first thing
 * wrong. The words pass through in a fixed order: tokens, command lookup, argument count, options,
 * positional arguments, ports. Before any option or argument is applied, the variant in
 * inv.arguments must hold the command's own kind, because the later steps reach it with std::get,
 * which throws on any other kind. Requests for help or the version cut this path short.
 */
#include "invocation.h"

#include "argumenttokens.h"
#include "clierror.h"
#include "curvename.h"
#include "hexverdict.h"
#include "model/parametersetfile.h"
#include "monitorformat.h"
#include "parsenumber.h"
#include "platform/programinfo.h"
#include "sensorname.h"

#include <strings.h>

#include <utility>

namespace {

std::string Range(unsigned long minimum, unsigned long maximum)
{
    return std::to_string(minimum) + "-" + std::to_string(maximum);
}

// Parses text within an inclusive range, with what as the prefix of any error. The bounds make the
// narrowing casts at the call sites lossless. For get-eeprom, an address of 256 is refused as
// "get-eeprom ADDR: 256 is out of range 0-255".
unsigned long Number(const std::string& what, const std::string& text, unsigned long minimum,
                     unsigned long maximum)
{
    const ParsedNumber number = ParseNumber(text, minimum, maximum);
    if (number.status == NumberStatus::NotANumber)
        throw CCliError::Usage(what + ": '" + text + "' is not a number (" +
                               Range(minimum, maximum) + ", decimal or 0x-hex)");
    if (number.status == NumberStatus::OutOfRange)
        throw CCliError::Usage(what + ": " + text + " is out of range " + Range(minimum, maximum));
    return number.value;
}

std::string FileName(const CommandSpec& spec, const std::string& path)
{
    if (path.empty())
        throw CCliError::Usage(std::string(spec.name) + " FILE: the file name is empty");
    return path;
}

// A parameter-set file, read and checked in full: a file that will be
// refused is refused before any port is opened.
void ReadSetFile(const CommandSpec& spec, const std::string& path, std::string& file,
                 ParameterSet& set)
{
    // FileName runs first, so an empty name gets its own message instead of a file error.
    ParameterSetParse parse = ReadParameterSetFile(FileName(spec, path));
    if (!parse.set)
        throw CCliError::Usage(std::string(spec.name) + " FILE: " + parse.error);
    // Both outputs are assigned only once the parse has succeeded; a refused file leaves them as
    // they were.
    file = path;
    set = std::move(*parse.set);
}

// An upgrade file, read once and checked in full: a file that will be
// refused is refused before any port is opened.
std::string CheckedUpgradeFile(const std::string& path)
{
    // The bytes returned are the ones verified, so a change to the file on disk after this point
    // does not reach the upgrade.
    const HexFileVerdict verdict = CheckHexFile(path);
    if (!verdict.passed)
        throw CCliError::Usage("upgrade FILE: " + verdict.text);
    return verdict.content;
}

std::string Usage(const CommandSpec& spec)
{
    std::string usage = std::string("dynaskop-cli [options] ") + spec.name;
    if (*spec.arguments)
        usage += std::string(" ") + spec.arguments;
    return usage;
}

void CheckArgumentCount(const CommandSpec& spec, const std::vector<std::string>& words)
{
    // A negative count means that the command takes any number of words, so there is nothing to
    // compare.
    if (spec.argumentCount < 0)
        return;
    // words[0] is the command itself and does not count as an argument.
    const int given = static_cast<int>(words.size()) - 1;
    if (given < spec.argumentCount) {
        const std::string arguments = spec.arguments;
        // Skips one name in spec.arguments for each word given, then cuts out the next. With "ADDR
        // VALUE" and one word given, start moves to 5 and the missing name is "VALUE"; the search
        // for a further space finds none, and substr stops at the end. This relies on the names
        // being separated by single spaces.
        std::size_t start = 0;
        for (int i = 0; i < given; ++i)
            start = arguments.find(' ', start) + 1;
        const std::string missing = arguments.substr(start, arguments.find(' ', start) - start);
        throw CCliError::Usage(std::string(spec.name) + ": missing " + missing +
                               " (usage: " + Usage(spec) + ")");
    }
    if (given > spec.argumentCount)
        throw CCliError::Usage(std::string(spec.name) + ": unexpected argument '" +
                               words[static_cast<std::size_t>(spec.argumentCount) + 1] +
                               "' (usage: " + Usage(spec) + ")");
}

// The member pointer serves twice: it reads the flag of this command and, on refusal, selects the
// commands to list as accepting the option.
void CheckCommandOption(const CommandSpec& spec, const std::string& option,
                        bool CommandSpec::*field)
{
    if (!(spec.*field))
        throw CCliError::Usage(option + " does not apply to " + spec.name + " (only to " +
                               CommandsTaking(field) + ")");
}

// Applies one option to the link settings or to the command's own arguments. A repeated option
// overwrites its earlier value, except --port, which collects them all. The options of particular
// commands are checked against the spec before std::get, so a misplaced one ends in a usage error
// and not in a variant exception.
void ApplyOption(Invocation& inv, const CommandSpec& spec, const OptionToken& o)
{
    LinkOptions& link = inv.link;
    // The three delay options share one range and differ only in the field they set.
    const auto delay = [&](int& target) {
        target = static_cast<int>(Number(o.name, o.value, limits::kMinDelayMs, kMaxDelayMs));
    };
    if (o.name == "--port") {
        if (o.value.empty())
            throw CCliError::Usage("--port: the device name is empty");
        inv.ports.push_back(o.value);
    } else if (o.name == "--baud") {
        link.baudRate = static_cast<uint32_t>(Number(o.name, o.value, kMinBaud, kMaxBaud));
    } else if (o.name == "--retries") {
        link.retries = static_cast<int>(Number(o.name, o.value, limits::kMinRetries, kMaxRetries));
    } else if (o.name == "--retry-delay") {
        delay(link.retryDelayMs);
    } else if (o.name == "--write-delay") {
        delay(link.writeDelayMs);
    } else if (o.name == "--reset-delay") {
        delay(link.resetDelayMs);
    } else if (o.name == "--log") {
        if (o.value.empty())
            throw CCliError::Usage("--log: the file name is empty");
        // For a polling command --log names the file of the polled readings, so link.logPath stays
        // empty; for the others it names the link's diagnostics log.
        if (spec.takesPolling)
            std::get<MonitorArguments>(inv.arguments).logFile = o.value;
        else
            link.logPath = o.value;
    } else if (o.name == "--interval") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesPolling);
        std::get<MonitorArguments>(inv.arguments).intervalMs =
            static_cast<uint32_t>(Number(o.name, o.value, 0, kMaxIntervalMs));
    } else if (o.name == "--count") {
        // At least one poll must be asked for. Without this option count stays unset, and the
        // monitor goes on until it is stopped or fails.
        CheckCommandOption(spec, o.name, &CommandSpec::takesPolling);
        std::get<MonitorArguments>(inv.arguments).count = Number(o.name, o.value, 1, kMaxPollCount);
    } else if (o.name == "--log-level") {
        link.logLevel =
            static_cast<int>(Number(o.name, o.value, limits::kMinLogLevel, kMaxLogLevel));
    } else if (o.name == "--json") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesJson);
        // More than one kind of arguments can have a json field, so the visitor sets it on
        // whichever is held. The requires test lets the lambda compile for kinds without the
        // field, where it does nothing.
        std::visit(
            [](auto& a) {
                if constexpr (requires { a.json; })
                    a.json = true;
            },
            inv.arguments);
    } else if (o.name == "--table") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesTable);
        std::get<ThrottleArguments>(inv.arguments).table = true;
    } else if (o.name == "--sensor") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesSensor);
        std::optional<uint8_t>& sensor = std::get<ThrottleWriteArguments>(inv.arguments).sensor;
        // ParseSensor's empty result marks an unknown name, which must throw here: an unset sensor
        // would otherwise look as if the option had not been given.
        sensor = ParseSensor(o.value);
        if (!sensor)
            throw CCliError::Usage("--sensor: unknown sensor type '" + o.value + "' (one of " +
                                   SensorChoices() + ")");
    } else if (o.name == "--no-table") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesNoTable);
        std::visit(
            [](auto& a) {
                if constexpr (requires { a.noTable; })
                    a.noTable = true;
            },
            inv.arguments);
    } else if (o.name == "--dry-run") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesRestore);
        std::get<RestoreArguments>(inv.arguments).dryRun = true;
    } else if (o.name == "--force-model") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesRestore);
        std::get<RestoreArguments>(inv.arguments).forceModel = true;
    } else if (o.name == "--no-backup") {
        CheckCommandOption(spec, o.name, &CommandSpec::takesNoBackup);
        std::get<UpgradeArguments>(inv.arguments).noBackup = true;
    }
}

// Picks the variant alternative that ApplyOption and ApplyArguments will expect for the command,
// so the three must change together. The memory commands share one kind and are told apart by
// inv.command. With no default label, a compiler that warns about unhandled enumerators points out
// a new command here.
CommandArguments EmptyArguments(Command command)
{
    switch (command) {
    case Command::Info: return InfoArguments{};
    case Command::GetEeprom:
    case Command::GetRam:
    case Command::GetFlash:
    case Command::SetEeprom:
    case Command::SetFlash: return MemoryArguments{};
    case Command::Set: return SetArguments{};
    case Command::Throttle: return ThrottleArguments{};
    case Command::ThrottleWrite: return ThrottleWriteArguments{};
    case Command::ExportErrors: return ExportArguments{};
    case Command::Reset: return NoArguments{};
    case Command::Monitor: return MonitorArguments{};
    case Command::Ports: return PortsArguments{};
    case Command::Backup: return BackupArguments{};
    case Command::Diff: return DiffArguments{};
    case Command::Restore: return RestoreArguments{};
    case Command::Upgrade: return UpgradeArguments{};
    case Command::CheckHex: return CheckHexArguments{};
    }
    return NoArguments{};
}

// Stores the positional words in the command's arguments. It indexes w[1] and w[2] without a size
// test, so CheckArgumentCount must have run first.
void ApplyArguments(Invocation& inv, const CommandSpec& spec, const std::vector<std::string>& w)
{
    const std::string name = spec.name;
    const auto memory = [&]() -> MemoryArguments& {
        return std::get<MemoryArguments>(inv.arguments);
    };
    switch (spec.id) {
    case Command::GetEeprom:
    case Command::GetRam:
        // EEPROM and RAM addresses stop at 0xFF because RunMemoryCommand later narrows them to
        // eight bits; FLASH addresses use all sixteen.
        memory().address = static_cast<uint16_t>(Number(name + " ADDR", w[1], 0, 0xFF));
        break;
    case Command::GetFlash:
        memory().address = static_cast<uint16_t>(Number(name + " ADDR", w[1], 0, 0xFFFF));
        break;
    case Command::SetEeprom:
        memory().address = static_cast<uint16_t>(Number(name + " ADDR", w[1], 0, 0xFF));
        // An EEPROM cell holds one byte, while set-flash below accepts a whole 16-bit word.
        memory().value = static_cast<uint16_t>(Number(name + " VALUE", w[2], 0, 0xFF));
        break;
    case Command::SetFlash:
        memory().address = static_cast<uint16_t>(Number(name + " ADDR", w[1], 0, 0xFFFF));
        memory().value = static_cast<uint16_t>(Number(name + " VALUE", w[2], 0, 0xFFFF));
        break;
    case Command::Set:
        std::get<SetArguments>(inv.arguments).request = ParseSetRequest(w[1], w[2]);
        break;
    case Command::ThrottleWrite: {
        const std::optional<std::string> curve = WritableCurveName(w[1]);
        // Custom is refused either way; this test, blind to case, only chooses a message that
        // tells a known but unwritable curve from a misspelt one.
        if (!curve && strcasecmp(w[1].c_str(), "custom") == 0)
            throw CCliError::Usage("throttle-write CURVE: Custom is never written (one of " +
                                   WritableCurveChoices() + ")");
        if (!curve)
            throw CCliError::Usage("throttle-write CURVE: unknown curve '" + w[1] + "' (one of " +
                                   WritableCurveChoices() + ")");
        std::get<ThrottleWriteArguments>(inv.arguments).curve = *curve;
        break;
    }
    case Command::ExportErrors:
        std::get<ExportArguments>(inv.arguments).file = FileName(spec, w[1]);
        break;
    case Command::Monitor: {
        MonitorArguments& monitor = std::get<MonitorArguments>(inv.arguments);
        // Gauges are collected as bits, so naming one twice has no further effect and the order of
        // the words is not kept.
        for (std::size_t i = 1; i < w.size(); ++i) {
            const std::optional<Gauge> gauge = GaugeNamed(w[i]);
            if (!gauge)
                throw CCliError::Usage("monitor GAUGE: unknown gauge '" + w[i] + "' (one of " +
                                       GaugeChoices() + ")");
            monitor.gauges.set(static_cast<std::size_t>(*gauge));
        }
        // No gauge named means all of them.
        if (monitor.gauges.none())
            monitor.gauges.set();
        break;
    }
    case Command::Backup:
        std::get<BackupArguments>(inv.arguments).file = FileName(spec, w[1]);
        break;
    case Command::Diff: {
        DiffArguments& diff = std::get<DiffArguments>(inv.arguments);
        ReadSetFile(spec, w[1], diff.file, diff.set);
        break;
    }
    case Command::Restore: {
        RestoreArguments& restore = std::get<RestoreArguments>(inv.arguments);
        ReadSetFile(spec, w[1], restore.file, restore.set);
        break;
    }
    case Command::Upgrade: {
        UpgradeArguments& upgrade = std::get<UpgradeArguments>(inv.arguments);
        // The name is checked for being empty before the file is opened, and is stored apart from
        // the content.
        upgrade.file = FileName(spec, w[1]);
        upgrade.content = CheckedUpgradeFile(upgrade.file);
        break;
    }
    // Only the name is kept here. The file is not read at this point, so a bad one is not refused
    // as a usage error while parsing.
    case Command::CheckHex:
        std::get<CheckHexArguments>(inv.arguments).file = FileName(spec, w[1]);
        break;
    case Command::Info:
    case Command::Throttle:
    case Command::Reset:
    case Command::Ports: break;
    }
}

// A command on one controller takes one --port; one that runs on several
// takes every --port given.
void CheckPorts(Invocation& inv, const CommandSpec& spec)
{
    // Without --port the default from LinkOptions becomes the single entry, so ports is never
    // empty after this step and front() below is valid.
    if (inv.ports.empty())
        inv.ports.push_back(inv.link.port);
    if (spec.ports == PortUse::One && inv.ports.size() > 1)
        throw CCliError::Usage(std::string(spec.name) + " works on one controller: --port '" +
                               inv.ports[1] + "' is one too many");
    // Keeps link.port equal to the first entry, for commands that use the link options alone.
    inv.link.port = inv.ports.front();
}

Invocation ParseWords(const std::vector<std::string>& args)
{
    const ArgumentTokens tokens = TokenizeArguments(args);
    Invocation inv;
    inv.help = tokens.help;
    // Help without a command is a valid request and leaves inv.command unset; without help, the
    // lack of a command is an error.
    if (tokens.words.empty()) {
        if (inv.help)
            return inv;
        throw CCliError::Usage("no command given (one of " + std::string(CommandNames()) + ")");
    }
    const CommandSpec* spec = FindCommand(tokens.words[0]);
    if (spec == nullptr)
        throw CCliError::Usage("unknown command '" + tokens.words[0] + "' (one of " +
                               std::string(CommandNames()) + ")");
    inv.command = spec->id;
    // Must come before the options and arguments are applied, as both expect this kind in the
    // variant.
    inv.arguments = EmptyArguments(spec->id);
    // Help for a known command returns before the count check, so "restore --help" needs no FILE.
    if (inv.help)
        return inv;
    CheckArgumentCount(*spec, tokens.words);
    // Options go before the positional arguments, so a bad option is reported before a
    // parameter-set or upgrade file is read.
    for (const OptionToken& option : tokens.options)
        ApplyOption(inv, *spec, option);
    ApplyArguments(inv, *spec, tokens.words);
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
