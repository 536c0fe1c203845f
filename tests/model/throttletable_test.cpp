// How a write of the throttle table cut short is worded, for the window's
// log, the restore's report and the command line alike.
#include "model/throttletable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WordingCase {
    int entries;
    bool perhaps;
    const char* table; // the name put before the entries
    const char* rewritten;
};

class WrittenWordingTest : public testing::TestWithParam<WordingCase> {};

} // namespace

TEST_P(WrittenWordingTest, SaysWhatWasRewrittenAndWhatMayBe)
{
    const WordingCase& c = GetParam();
    ThrottleTable::Written written;
    written.end = ThrottleTable::Written::End::Cancelled;
    written.entries = c.entries;
    written.perhaps = c.perhaps;
    EXPECT_EQ(written.RewrittenText(c.table), c.rewritten);
    EXPECT_EQ(written.PartialText(c.table), std::string(c.rewritten) + ", the rest as they were");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenWordingTest,
    testing::Values(WordingCase{17, false, "", "entries 0-16 rewritten"},
                    WordingCase{33, true, "", "entries 0-32 rewritten, entry 33 perhaps"},
                    WordingCase{0, false, "", "no entry rewritten"},
                    WordingCase{0, true, "", "no entry rewritten, entry 0 perhaps"},
                    WordingCase{1, false, "throttle table ",
                                "throttle table entries 0-0 rewritten"},
                    WordingCase{20, true, "throttle table ",
                                "throttle table entries 0-19 rewritten, entry 20 perhaps"},
                    WordingCase{0, false, "throttle table ", "no throttle table entry rewritten"}));
