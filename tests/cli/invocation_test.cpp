/*
 * Feeds argument lists to ParseInvocation and checks the Invocation it returns: the command, the
 * link options and the arguments in the type belonging to that command. Nothing is run and no port
 * is opened, so device names and files need not exist. Commands are compared by the address of
 * their descriptor, with a null command standing for the tool as a whole. Input that is refused
 * arrives as a CCliError carrying the usage exit code.
 */
#include "cli/clierror.h"
#include "cli/invocation.h"
#include "cli/memorycommands.h"
#include "cli/servicecommands.h"
#include "cli/setcommand.h"
#include "cli/throttlecommands.h"

#include <gtest/gtest.h>

namespace {

TEST(Invocation, DefaultsAreTheDesktopToolsFirstStart)
{
    const Invocation inv = ParseInvocation({"info"});
    EXPECT_EQ(inv.command, &InfoCommand());
    EXPECT_FALSE(inv.help);
    EXPECT_FALSE(inv.Arguments<InfoArguments>().json);
    EXPECT_EQ(inv.link.port, "COM2");
    EXPECT_EQ(inv.link.baudRate, 9600u);
    EXPECT_EQ(inv.link.retries, 3);
    EXPECT_EQ(inv.link.retryDelayMs, 200);
    EXPECT_EQ(inv.link.writeDelayMs, 20);
    EXPECT_EQ(inv.link.resetDelayMs, 40);
    EXPECT_EQ(inv.link.logPath, "");
    EXPECT_EQ(inv.link.logLevel, 3);
}

TEST(Invocation, OptionsTakeValuesEitherWayAndStandOnEitherSide)
{
    // Mixes "--name=value" with "--name value", and puts options before the command, between it
    // and the end, and after its argument. Hexadecimal is read for option values too: a retry
    // delay of 0x10 becomes 16.
    const Invocation inv =
        ParseInvocation({"--port=/dev/ttyUSB0", "--baud", "19200", "get-flash", "0x1000",
                         "--retries=0", "--retry-delay", "0x10", "--write-delay", "0",
                         "--reset-delay=7", "--log", "run.log", "--log-level", "5", "--json"});
    EXPECT_EQ(inv.command, &GetFlashCommand());
    EXPECT_EQ(inv.Arguments<MemoryArguments>().address, 0x1000);
    EXPECT_TRUE(inv.Arguments<MemoryArguments>().json);
    EXPECT_EQ(inv.link.port, "/dev/ttyUSB0");
    EXPECT_EQ(inv.link.baudRate, 19200u);
    EXPECT_EQ(inv.link.retries, 0);
    EXPECT_EQ(inv.link.retryDelayMs, 16);
    EXPECT_EQ(inv.link.writeDelayMs, 0);
    EXPECT_EQ(inv.link.resetDelayMs, 7);
    EXPECT_EQ(inv.link.logPath, "run.log");
    EXPECT_EQ(inv.link.logLevel, 5);
}

TEST(Invocation, LineAndHandshakeOptionsSetTheLineTheDeviceOpensWith)
{
    // The arguments of one run and the line settings they must lead to. In these cases parity N, O
    // and E become 0, 1 and 2, one stop bit becomes 0 and two become 2. An rtsControl of 2 goes
    // with the handshakes "rts" and "both".
    struct Case {
        std::vector<std::string> args;
        uint8_t byteSize, parity, stopBits;
        bool outXonXoff;
        uint8_t rtsControl;
    };
    // The first case fixes the defaults, 8N1 without handshake. The others show that the parity
    // letter may be lower case, that the order of the two options does not matter, and that a
    // repeated option takes its last value: "both" followed by "none" leaves both flags off.
    const Case cases[] = {
        {{}, 8, 0, 0, false, 0},
        {{"--line", "7E1"}, 7, 2, 0, false, 0},
        {{"--line=5o2", "--handshake", "xonxoff"}, 5, 1, 2, true, 0},
        {{"--line", "6N1", "--handshake", "rts"}, 6, 0, 0, false, 2},
        {{"--handshake=both", "--line", "8e2"}, 8, 2, 2, true, 2},
        {{"--handshake", "both", "--handshake", "none"}, 8, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // A command is appended because a line without one is refused. The baud rate comes along
        // to show that it reaches the same settings as the format and handshake.
        args.insert(args.end(), {"--baud", "19200", "info"});
        const LineSettings line = ParseInvocation(args).link.Line();
        const std::string name = testing::PrintToString(c.args);
        EXPECT_EQ(line.baudRate, 19200u) << name;
        EXPECT_EQ(line.byteSize, c.byteSize) << name;
        EXPECT_EQ(line.parity, c.parity) << name;
        EXPECT_EQ(line.stopBits, c.stopBits) << name;
        EXPECT_EQ(line.outXonXoff, c.outXonXoff) << name;
        EXPECT_EQ(line.rtsControl, c.rtsControl) << name;
    }
}

TEST(Invocation, DoubleDashLetsAFileNameStartWithADash)
{
    // Without the "--" the word would be read as an option, and an unknown one.
    const Invocation inv = ParseInvocation({"export-errors", "--", "--errors.txt"});
    EXPECT_EQ(inv.command, &ExportErrorsCommand());
    EXPECT_EQ(inv.Arguments<ExportArguments>().file, "--errors.txt");
}

TEST(Invocation, CommandArgumentsAreRead)
{
    // 0xC8 is 200, so one command can mix a hexadecimal address with a decimal value.
    const Invocation eeprom = ParseInvocation({"set-eeprom", "0xC8", "85"});
    EXPECT_EQ(eeprom.Arguments<MemoryArguments>().address, 200);
    EXPECT_EQ(eeprom.Arguments<MemoryArguments>().value, 85);

    // The largest 16-bit number is accepted both as address and as value, and must come through
    // without being cut.
    const Invocation flash = ParseInvocation({"set-flash", "65535", "0xFFFF"});
    EXPECT_EQ(flash.Arguments<MemoryArguments>().address, 0xFFFF);
    EXPECT_EQ(flash.Arguments<MemoryArguments>().value, 0xFFFF);

    // The hexadecimal prefix may be written 0X, and the curve is stored under its built-in name,
    // not as typed: "s-curve" becomes "SCurve".
    const Invocation write = ParseInvocation({"throttle-write", "s-curve", "--sensor", "0XCC"});
    EXPECT_EQ(write.Arguments<ThrottleWriteArguments>().curve, "SCurve");
    EXPECT_EQ(write.Arguments<ThrottleWriteArguments>().sensor, std::optional<uint8_t>(204));

    const Invocation table = ParseInvocation({"throttle", "--table"});
    EXPECT_TRUE(table.Arguments<ThrottleArguments>().table);
}

TEST(Invocation, SetRequestCarriesTheValueInItsUnit)
{
    // Volts travel as whole tenths, 48.5 as 485, so the comparison is exact.
    const Invocation volts = ParseInvocation({"set", "over-voltage", "48.5"});
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(volts.Arguments<SetArguments>().request.setting, nullptr);
    EXPECT_EQ(volts.Arguments<SetArguments>().request.setting->parameter, ParameterId::OverVoltage);
    EXPECT_EQ(volts.Arguments<SetArguments>().request.tenths, 485);

    // A rate has no unit to convert, so its number goes into position and not into tenths: 0x0C is
    // 12.
    const Invocation rate = ParseInvocation({"set", "throttle-down", "0x0C"});
    EXPECT_EQ(rate.Arguments<SetArguments>().request.setting->parameter,
              ParameterId::ThrottleDownRate);
    EXPECT_EQ(rate.Arguments<SetArguments>().request.position, 12);

    const Invocation on = ParseInvocation({"set", "high-pedal-disable", "on"});
    EXPECT_EQ(on.Arguments<SetArguments>().request.setting->kind, SettingKind::HighPedalDisable);
    EXPECT_TRUE(on.Arguments<SetArguments>().request.on);
}

TEST(Invocation, HelpAndVersionNeedNoValidArguments)
{
    const Invocation tool = ParseInvocation({"--help"});
    EXPECT_TRUE(tool.help);
    EXPECT_EQ(tool.command, nullptr);

    const Invocation set = ParseInvocation({"set", "-h"});
    EXPECT_TRUE(set.help);
    EXPECT_EQ(set.command, &SetCommand());

    // The help is about set, so its missing or wrong arguments do not matter.
    EXPECT_TRUE(ParseInvocation({"--retries", "1000", "set", "nothing", "--help"}).help);
    // Where the words name no command, or an option is unknown, it is the
    // tool's own help; so too where --help stands as another option's value.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"sett", "--help"},
                                                 {"--frob", "info", "-h"},
                                                 {"--log", "--help"}}) {
        // "sett" is no command and "--frob" no option. In the third list --help is where the value
        // of --log belongs, yet it still asks for help.
        const Invocation help = ParseInvocation(args);
        EXPECT_TRUE(help.help) << args[0];
        EXPECT_EQ(help.command, nullptr) << args[0];
    }
    // The same "--log --help" after a known command gives the help of that command instead of the
    // tool's.
    EXPECT_EQ(ParseInvocation({"info", "--log", "--help"}).command, &InfoCommand());
    EXPECT_TRUE(ParseInvocation({"info", "--log", "--help"}).help);

    // 999 is too large for an EEPROM address, but --version is answered before arguments are
    // judged, and it drops the command.
    const Invocation version = ParseInvocation({"get-eeprom", "999", "--version"});
    EXPECT_TRUE(version.version);
    EXPECT_EQ(version.command, nullptr);
    // After "--" they are words: a file, or here a command nobody knows.
    EXPECT_THROW(ParseInvocation({"--", "--version"}), CCliError);
}

TEST(Invocation, RefusalsAreUsageErrors)
{
    // In turn: no words at all, an option that belongs to another command, one argument too many,
    // an empty port, an empty file name, and an on/off word in the wrong case.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"info", "--table"},
                                               {"get-ram", "1", "2"},
                                               {"--port=", "info"},
                                               {"export-errors", ""},
                                               {"set", "plug-brake", "On"}}) {
        // Caught by hand instead of with EXPECT_THROW, because the exit code and the message are
        // checked as well. The message must stay on one line.
        try {
            ParseInvocation(args);
            ADD_FAILURE() << "accepted " << testing::PrintToString(args);
        } catch (const CCliError& e) {
            EXPECT_EQ(e.Code(), ExitCode::Usage) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
}

} // namespace
