// What a program's arguments ask before anything else is read.
#include "platform/programinfo.h"

#include <gtest/gtest.h>

using platform::FindInfoRequest;
using platform::InfoRequest;

// Only whole words count, so --helpme, -version and --version=1 all give None. Words the search
// does not know are passed over: --frob and info do not stop it from reaching --version.
TEST(ProgramInfo, HelpAndVersionAnywhereTheFirstWinsAndADoubleDashEndsTheSearch)
{
    const struct {
        std::vector<std::string> arguments;
        InfoRequest expected;
    } cases[] = {
        {{}, InfoRequest::None},
        {{"info", "--port", "/dev/ttyUSB0"}, InfoRequest::None},
        {{"--help"}, InfoRequest::Help},
        {{"-h"}, InfoRequest::Help},
        {{"--frob", "info", "--version"}, InfoRequest::Version},
        {{"--version", "--help"}, InfoRequest::Version},
        {{"-h", "--version"}, InfoRequest::Help},
        {{"export-errors", "--", "--help"}, InfoRequest::None},
        {{"--helpme", "-version", "--version=1"}, InfoRequest::None},
    };
    for (const auto& c : cases) {
        std::string words;
        for (const std::string& a : c.arguments)
            words += a + " ";
        EXPECT_EQ(FindInfoRequest(c.arguments), c.expected) << words;
    }
}

TEST(ProgramInfo, VersionTextNamesTheProgramAndTheProjectVersion)
{
    // Searching back from position 0 can match only at the very start, so a result of 0 means the
    // text begins with this line. What follows the newline is left open.
    EXPECT_EQ(platform::VersionText("dynaskop-sim").rfind(
                  std::string("dynaskop-sim ") + DYNASKOP_PROJECT_VERSION + "\n", 0),
              0u);
    // The std::string makes this a comparison of characters, not of pointers.
    EXPECT_EQ(std::string(platform::ProjectVersion()), DYNASKOP_PROJECT_VERSION);
}
