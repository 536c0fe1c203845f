// The diagnostics log of one command line run: one port logs plainly, several
// share the file with each line naming its port.
#include "cli/clierror.h"
#include "cli/runlog.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The file's lines without their timestamps.
std::vector<std::string> MessagesOf(const std::string& path)
{
    // Eight characters of date, a space, twelve of time and two more spaces make 23. A stamp of
    // another width would shift the messages compared below.
    constexpr std::size_t kStamp = 23; // "01/23/03 03:40:20.125  "
    std::vector<std::string> messages;
    const std::string content = ScratchDir::Read(path);
    for (std::size_t start = 0; start < content.size();) {
        const std::size_t end = content.find("\r\n", start);
        // Text after the last CRLF is dropped, so a line written without its ending is missing
        // from the result and the comparison fails.
        if (end == std::string::npos)
            break;
        messages.push_back(content.substr(start + kStamp, end - start - kStamp));
        start = end + 2;
    }
    return messages;
}

TEST(RunLog, OnePortLogsPlainlyAndSeveralNameTheirPort)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        std::vector<std::string> ports;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"/dev/ttyUSB0"}, {"READEEPROM FAILED"}},
        {{"/dev/ttyUSB0", "/dev/ttyUSB1"},
         {"/dev/ttyUSB0: READEEPROM FAILED", "/dev/ttyUSB1: READEEPROM FAILED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ports.size());
        std::ostringstream err;
        LinkOptions options;
        // The port count is in the name, run1.log and run2.log, so the second case does not read
        // the first one's lines.
        options.logPath = dir.File("run" + std::to_string(c.ports.size()) + ".log");
        options.logLevel = 2;
        {
            // The log is destroyed before the file is read back, so the check does not depend on
            // when lines are flushed.
            CRunLog log(options, c.ports, err);
            for (std::size_t i = 0; i < c.ports.size(); ++i) {
                log.For(i).Log(2, "READEEPROM FAILED");
                // Level 3 is above the 2 set in the options, so this text has no place in the
                // expected messages.
                log.For(i).Log(3, "above the level");
            }
        }
        EXPECT_EQ(MessagesOf(options.logPath), c.expected);
        EXPECT_EQ(err.str(), "");
    }
}

TEST(RunLog, WithoutAFileNothingIsWrittenAndAnUnopenableOneIsALocalFailure)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    std::ostringstream err;
    LinkOptions options;
    {
        CRunLog log(options, {"/dev/ttyUSB0", "/dev/ttyUSB1"}, err);
        EXPECT_EQ(log.For(1).GetLevel(), 0);
        log.For(1).Log(1, "nowhere");
    }
    EXPECT_EQ(dir.Entries(), std::set<std::string>{});

    // The directory "missing" does not exist, so the file cannot be created in it.
    options.logPath = dir.File("missing/run.log");
    try {
        CRunLog log(options, {"/dev/ttyUSB0"}, err);
        // Reached only when the constructor does not throw.
        ADD_FAILURE() << "opened " << options.logPath;
    } catch (const CCliError& error) {
        EXPECT_EQ(error.Code(), ExitCode::LocalFailure);
        EXPECT_NE(std::string(error.what()).find(options.logPath), std::string::npos);
    }
    EXPECT_EQ(err.str(), "");
}

} // namespace
