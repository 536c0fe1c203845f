// The tool's own command-line options, and what the window makes of them.
#include "app/commandids.h"
#include "app/startoptions.h"
#include "tests/app/framefixture.h"

#include <QMenu>

using apptest::FrameTest;

namespace {

// Checks the reading of start options on plain lists of arguments, then their effect on a real
// frame. The parsing cases need neither a window nor a simulator and compare every field of the
// result, so an option that sets too much fails as well. The frame tests hand the options over
// between making the frame and loading it, the point at which they can still decide which port is
// opened and what the menu holds.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool help;
    bool service;
    // Holds no value both when --port is not given and when it lacks a device; only the error
    // tells the two apart.
    std::optional<std::string> port;
    std::string error;
};

void PrintTo(const OptionsCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartOptionsTest : public testing::TestWithParam<OptionsCase> {};

} // namespace

TEST_P(StartOptionsTest, AreReadAndQtsOwnAreLeftAlone)
{
    const OptionsCase& c = GetParam();
    const StartOptions options = ParseStartOptions(c.arguments);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.service, c.service);
    EXPECT_EQ(options.port, c.port);
    EXPECT_EQ(options.error, c.error);
}

// Help wins over a wrong option before it and clears the error, while a service flag already read
// stays set beside one. In "-qwindowtitle --port" the second word is the title, so no device is
// missed. "-reverse" takes no value, so "-reverse=1" is unknown. After "--" nothing is read.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartOptionsTest,
    testing::Values(
        OptionsCase{"None", {}, false, false, std::nullopt, ""},
        OptionsCase{"Help", {"--help"}, true, false, std::nullopt, ""},
        OptionsCase{"ShortHelp", {"-h"}, true, false, std::nullopt, ""},
        OptionsCase{"Service", {"--service"}, false, true, std::nullopt, ""},
        OptionsCase{"Port", {"--port", "/dev/ttyUSB0"}, false, false, "/dev/ttyUSB0", ""},
        OptionsCase{"PortEquals", {"--port=COM3"}, false, false, "COM3", ""},
        OptionsCase{
            "PortWithoutDevice", {"--port"}, false, false, std::nullopt, "--port needs a device"},
        OptionsCase{
            "PortEqualsNothing", {"--port="}, false, false, std::nullopt, "--port needs a device"},
        OptionsCase{"AmongQtOptions",
                    {"-platform", "offscreen", "--service", "-style", "fusion", "--port", "x"},
                    false,
                    true,
                    "x",
                    ""},
        // Qt's value is Qt's, even where it looks like an option.
        OptionsCase{
            "QtOptionsInEveryForm",
            {"--platform", "offscreen", "-style=fusion", "-reverse", "-qwindowtitle", "--port"},
            false,
            false,
            std::nullopt,
            ""},
        OptionsCase{"HelpAfterAWrongOption", {"--frob", "--help"}, true, false, std::nullopt, ""},
        OptionsCase{"UnknownOption",
                    {"--service", "--frob"},
                    false,
                    true,
                    std::nullopt,
                    "unknown option '--frob'"},
        OptionsCase{"FlagWithAValue",
                    {"-reverse=1"},
                    false,
                    false,
                    std::nullopt,
                    "unknown option '-reverse=1'"},
        OptionsCase{
            "NothingAfterDoubleDash", {"--", "--frob", "--port"}, false, false, std::nullopt, ""}),
    [](const testing::TestParamInfo<OptionsCase>& p) { return std::string(p.param.name); });

class StartOptionsFrameTest : public FrameTest {};

TEST_F(StartOptionsFrameTest, APortForOneRunIsOpenedAndStoredAsThePortInUse)
{
    // The stored port cannot be opened, so an open link can only come from the option.
    StoreMissingPort();
    // Made by hand here, because the options must be set after the frame exists and before
    // LoadFrame opens the port.
    frame = new CMainFrame;
    StartOptions options;
    options.port = sim.SlavePath();
    frame->SetStartOptions(options);
    ASSERT_TRUE(frame->LoadFrame());
    EXPECT_TRUE(frame->Link().IsOpen());
    EXPECT_EQ(frame->Link().PortName(), sim.SlavePath());
    CloseFrame();
    // The port given for one run replaces the missing one in the settings.
    EXPECT_EQ(apptest::StoredValue("ComPort").toString(), SimPort());
}

TEST_F(StartOptionsFrameTest, AServiceStartKeepsTheMemoryViewerInTheToolsMenu)
{
    StoreSimPort();
    // Looks the menu up at each call, so the same function serves both frames, and returns copies
    // of the texts that outlast the frame they came from. Separators are left out so that the
    // counts compare commands only.
    const auto toolsTexts = [&] {
        QStringList texts;
        for (QAction* action : frame->findChild<QMenu*>("menuTools")->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    };
    Load();
    const QStringList plain = toolsTexts();
    delete frame.data();

    frame = new CMainFrame;
    // Goes through the parser instead of setting the flag, so the way from the written option to
    // the menu is covered.
    const StartOptions service = ParseStartOptions({"--service"});
    frame->SetStartOptions(service);
    ASSERT_TRUE(frame->LoadFrame());
    const QStringList kept = toolsTexts();
    // Five more entries, together with the five names below found only in the service menu, mean
    // that exactly these were added.
    EXPECT_EQ(kept.size(), plain.size() + 5);
    for (const char* text : {"&Read FLASH...", "&Write FLASH...", "R&ead EEPROM...",
                             "Wr&ite EEPROM...", "Re&ad RAM..."}) {
        EXPECT_TRUE(kept.contains(QString::fromLatin1(text))) << text;
        EXPECT_FALSE(plain.contains(QString::fromLatin1(text))) << text;
    }
}
