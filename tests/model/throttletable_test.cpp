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
    // A write of only the differing entries: the last one rewritten and the
    // next differing one.
    bool differing = false;
    int last = -1;
    int pending = 0;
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
    written.differing = c.differing;
    written.last = c.last;
    written.pending = c.pending;
    EXPECT_EQ(written.RewrittenText(c.table), c.rewritten);
    EXPECT_EQ(written.PartialText(c.table), std::string(c.rewritten) + ", the rest as they were");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenWordingTest,
    testing::Values(
        WordingCase{17, false, "", "entries 0-16 rewritten"},
        WordingCase{33, true, "", "entries 0-32 rewritten, entry 33 perhaps"},
        WordingCase{0, false, "", "no entry rewritten"},
        WordingCase{0, true, "", "no entry rewritten, entry 0 perhaps"},
        WordingCase{1, false, "throttle table ", "throttle table entries 0-0 rewritten"},
        WordingCase{20, true, "throttle table ",
                    "throttle table entries 0-19 rewritten, entry 20 perhaps"},
        WordingCase{0, false, "throttle table ", "no throttle table entry rewritten"},
        // Only the differing entries written: the whole-table
        // words while they are entries 0 to N, else the last one.
        WordingCase{17, true, "", "entries 0-16 rewritten, entry 20 perhaps", true, 16, 20},
        WordingCase{1, false, "throttle table ", "throttle table entry 40 rewritten", true, 40,
                    256},
        WordingCase{1, true, "", "entry 40 rewritten, entry 41 perhaps", true, 40, 41},
        WordingCase{12, true, "throttle table ",
                    "the 12 differing throttle table entries up to entry 120 "
                    "rewritten, entry 133 perhaps",
                    true, 120, 133},
        WordingCase{12, false, "", "the 12 differing entries up to entry 120 rewritten", true, 120,
                    133},
        WordingCase{0, true, "", "no entry rewritten, entry 5 perhaps", true, -1, 5}));
