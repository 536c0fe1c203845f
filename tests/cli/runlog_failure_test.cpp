// A diagnostics log of a command line run whose write fails. Linux only: the
// full disk is the process's file-size limit.
#include "cli/runlog.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchdir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The file reaches the size this process may write, as on a full disk: the
// first line that does not fit is told once, and the log takes no more.
TEST(RunLog, AWriteThatFailsIsToldOnceWithTheFileAndTheReason)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::vector<std::string> runs[] = {{"/dev/ttyUSB0"}, {"/dev/ttyUSB0", "/dev/ttyUSB1"}};
    for (const std::vector<std::string>& ports : runs) {
        SCOPED_TRACE(ports.size());
        LinkOptions options;
        options.logPath = dir.File("run" + std::to_string(ports.size()) + ".log");
        options.logLevel = 2;
        std::ostringstream err;
        {
            const FileSizeLimit full(60);
            CRunLog log(options, ports, err);
            for (int line = 0; line < 4; ++line)
                log.For(ports.size() - 1).Log(2, "READEEPROM FAILED");
        }
        EXPECT_EQ(err.str(),
                  "dynaskop-cli: --log: cannot write " + options.logPath + ": File too large\n");
        EXPECT_EQ(ScratchDir::Read(options.logPath).size(), 60u);
    }
}

} // namespace
