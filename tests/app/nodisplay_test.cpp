// The tool started where there is no display at all.
#include "app/displaycheck.h"
#include "tests/support/childprocess.h"
#include "tests/support/withoutvariables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Starts the tool with the display variables removed and checks that it ends with status 1, one
// message on standard error and nothing on standard output.
TEST(NoDisplay, TheToolSaysSoInOneLineAndHowToRunIt)
{
    std::optional<testsupport::ChildProcess> tool;
    {
        // The variables are removed around the start alone; the optional lets the process outlive
        // this block.
        const testsupport::WithoutVariables none({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        tool.emplace(DYNASKOP_GUI_BINARY, std::vector<std::string>{});
    }
    ASSERT_TRUE(tool->Started());
    const std::optional<int> status = tool->Wait(20000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(tool->Stderr(), std::string(kNoDisplayText) + "\n");
    EXPECT_EQ(tool->Stdout(), "");
}
