// The window's program started as a process: --help needs no display, and
// a wrong option is a usage error.
#include "app/startoptions.h"
#include "tests/support/childprocess.h"
#include "tests/support/withoutvariables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(StartOptionsProgramTest, HelpNeedsNoDisplayAndAWrongOptionIsAUsageError)
{
    std::optional<testsupport::ChildProcess> help;
    {
        const testsupport::WithoutVariables none({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        help.emplace(DYNASKOP_GUI_BINARY, std::vector<std::string>{"--help"});
    }
    ASSERT_TRUE(help->Started());
    EXPECT_EQ(help->Wait(20000), 0);
    EXPECT_EQ(help->Stdout(), kStartUsage);

    testsupport::ChildProcess wrong(DYNASKOP_GUI_BINARY, {"--port"});
    ASSERT_TRUE(wrong.Started());
    EXPECT_EQ(wrong.Wait(20000), 2);
    EXPECT_EQ(wrong.Stderr(), std::string("dynaskop: --port needs a device\n") + kStartUsage);
}
