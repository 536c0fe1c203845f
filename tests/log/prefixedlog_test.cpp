// Several views writing into one shared log file, each line naming its port.
#include "log/prefixedlog.h"
#include "tests/log/logtestsupport.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(LogFileTest, PrefixedViewsShareOneFileAndEveryLineNamesItsView)
{
    const std::string path = PathOf("upgrade.log");
    // Level 3 applies to both views, since they write through this one file: level 2 lines are
    // kept and level 4 lines are dropped.
    CLogFile file(3, false);
    ASSERT_TRUE(file.Open(path));
    CPrefixedLog first(file, "/dev/ttyUSB0: ");
    CPrefixedLog second(file, "/dev/ttyUSB1: ");
    EXPECT_EQ(first.GetLevel(), 3);

    constexpr int kLines = 500;
    {
        // The writers are joined before the file is closed, and the views outlive them.
        std::vector<std::thread> writers;
        for (CPrefixedLog* view : {&first, &second})
            writers.emplace_back([view] {
                for (int n = 0; n < kLines; ++n) {
                    view->Log(2, "line %04d", n);
                    view->Log(4, "above the level %d", n);
                }
            });
        for (std::thread& writer : writers)
            writer.join();
    }
    file.Log(1, "the file's own line");
    file.Close();

    // Holds 1 + 2 * 500 = 1001 different lines. The level 4 texts are left out on purpose, so one
    // that got through would fail both checks.
    std::set<std::string> expected{"the file's own line"};
    for (const char* prefix : {"/dev/ttyUSB0: ", "/dev/ttyUSB1: "})
        for (int n = 0; n < kLines; ++n) {
            char line[64];
            std::snprintf(line, sizeof line, "%sline %04d", prefix, n);
            expected.insert(line);
        }
    const std::vector<std::string> lines = SplitCrLf(ReadFile(path));
    // The set below would hide a repeated line, so the count is checked on the vector.
    EXPECT_EQ(lines.size(), expected.size()); // each once, none torn or doubled
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
}

} // namespace
