#include "cli/globaloptions.h"

#include "cli/argumentvalue.h"
#include "cli/clierror.h"
#include "cli/invocation.h"
#include "link/lineform.h"
#include "link/networkport.h"
#include "link/portname.h"
#include "link/settingtable.h"

namespace {

// "0-60000 (default 200)".
template <class T> std::string RangeAndDefault(const SettingRange<T>& setting)
{
    return RangeText(setting) + " (default " + std::to_string(setting.defaultValue) + ")";
}

template <class T> T SettingValue(const OptionToken& option, const SettingRange<T>& setting)
{
    return static_cast<T>(NumberValue(option.name, option.value,
                                      static_cast<unsigned long>(setting.min),
                                      static_cast<unsigned long>(setting.max)));
}

std::string NonEmpty(const OptionToken& option, const char* what)
{
    if (option.value.empty())
        throw CCliError::Usage(option.name + ": the " + what + " is empty");
    return option.value;
}

// A device name as it is; a URL only when it names a network port that can
// be had, so that a mistyped one is refused before anything is opened.
std::string PortName(const OptionToken& option)
{
    const std::string name = NonEmpty(option, "device name");
    std::string refusal;
    if (IsNetworkPortName(name) && !ParseNetworkPort(name, &refusal))
        throw CCliError::Usage(option.name + ": " + refusal);
    return name;
}

// The two kinds of network port, beside the local device names.
const char* const kNetworkPortHelp =
    "                    A serial server on the network: rfc2217://HOST:PORT (Telnet with\n"
    "                    RFC 2217, the line set from here) or socket://HOST:PORT (raw TCP,\n"
    "                    the server's line settings); HOST a name, an IPv4 address or\n"
    "                    [IPv6]. upgrade, diff and restore take several --port.\n";
// "none, xonxoff, rts or both".
std::string HandshakeChoices()
{
    std::string text;
    for (std::size_t i = 0; i < kHandshakeNames.size(); ++i)
        text += (i == 0                            ? ""
                 : i + 1 == kHandshakeNames.size() ? " or "
                                                   : ", ") +
                std::string(kHandshakeNames[i]);
    return text;
}

// "N, O or E".
std::string ParityChoices()
{
    std::string text;
    for (int i = 0; i < kOfferedParities; ++i)
        text += (i == 0                      ? ""
                 : i + 1 == kOfferedParities ? " or "
                                             : ", ") +
                std::string(1, kParityLetters[i]);
    return text;
}

// "data bits 5-8, parity N, O or E, stop bits 1 or 2".
std::string FrameChoices()
{
    return "data bits " + RangeText(settings::kDataBits) + ", parity " + ParityChoices() +
           ", stop bits 1 or 2";
}

} // namespace

const std::vector<GlobalOption>& GlobalOptions()
{
    using namespace settings;
    static const std::vector<GlobalOption> options = {
        {"--port", "DEVICE", PortNamingHelp() + kNetworkPortHelp,
         [](Invocation& inv, const OptionToken& o) { inv.ports.push_back(PortName(o)); }},
        {"--baud", "N", "line rate, " + RangeAndDefault(kBaudRate),
         [](Invocation& inv, const OptionToken& o) {
             inv.link.baudRate = SettingValue(o, kBaudRate);
         }},
        {"--line", "FRAME", FrameChoices() + " (default " + FrameText(LineSettings{}) + ")",
         [](Invocation& inv, const OptionToken& o) {
             if (!ParseFrame(o.value, inv.link.line))
                 throw CCliError::Usage(o.name + ": '" + o.value + "' is not " + FrameChoices() +
                                        " (such as 7E1)");
         }},
        {"--handshake", "MODE",
         HandshakeChoices() + " (default " + kHandshakeNames[HandshakeOf(LineSettings{})] + ")",
         [](Invocation& inv, const OptionToken& o) {
             const std::optional<int> choice = HandshakeNamed(o.value);
             if (!choice)
                 throw CCliError::Usage(o.name + ": '" + o.value + "' is not one of " +
                                        HandshakeChoices());
             SetHandshake(*choice, inv.link.line);
         }},
        {"--retries", "N",
         "attempts per transaction, and waits per attempt, " + RangeAndDefault(kRetries),
         [](Invocation& inv, const OptionToken& o) {
             inv.link.retries = SettingValue(o, kRetries);
         }},
        {"--retry-delay", "MS", "longest wait for a reply, " + RangeAndDefault(kRetryDelayMs),
         [](Invocation& inv, const OptionToken& o) {
             inv.link.retryDelayMs = SettingValue(o, kRetryDelayMs);
         }},
        {"--write-delay", "MS",
         "pause before a write's read-back, " + RangeAndDefault(kWriteDelayMs),
         [](Invocation& inv, const OptionToken& o) {
             inv.link.writeDelayMs = SettingValue(o, kWriteDelayMs);
         }},
        {"--reset-delay", "MS", "pause after the reset request, " + RangeAndDefault(kResetDelayMs),
         [](Invocation& inv, const OptionToken& o) {
             inv.link.resetDelayMs = SettingValue(o, kResetDelayMs);
         }},
        {"--log", "FILE", "keep the diagnostics log in FILE (an existing FILE is moved aside)",
         [](Invocation& inv, const OptionToken& o) {
             inv.link.logPath = NonEmpty(o, "file name");
         }},
        {"--log-level", "N",
         RangeText(kLogLevel) + " (default " + std::to_string(kLogLevel.defaultValue) +
             ": outcomes and failures; 4 adds every packet);\n"
             "                    without --log nothing is logged",
         [](Invocation& inv, const OptionToken& o) {
             inv.link.logLevel = SettingValue(o, kLogLevel);
         }},
    };
    return options;
}

const GlobalOption* FindGlobalOption(std::string_view name)
{
    for (const GlobalOption& option : GlobalOptions())
        if (name == option.name)
            return &option;
    return nullptr;
}
