// A short fault soak of the link: the same run as ./scripts/soak, a few
// hundred fault sets shorter.
#include "bench/soakrun.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(LinkSoakTest, AcceptsNoWrongValueAndFailsWithinTheBound)
{
    SoakRun::Settings settings;
    settings.transactions = 1500;
    settings.seed = 1;
    // This test runs beside the rest of the suite, and under the
    // sanitizers, where a moment of load can stretch the nine waits of a
    // failure far beyond what the measure at the start saw. A quarter of a
    // second more than the bound still shows a link that keeps waiting
    // after its last attempt.
    settings.slackFloorMs = 250;
    SoakRun run(settings);
    std::string error;
    ASSERT_TRUE(run.Run(&error)) << error;
    std::cout << run.Table();

    const SoakRun::OperationTally total = run.Total();
    EXPECT_EQ(total.transactions, 1500);
    EXPECT_EQ(total.successes + total.failures, total.transactions);
    EXPECT_EQ(total.wrongValues - total.wrongAtLimit, 0);
    EXPECT_EQ(total.beyondSlack, 0);
    for (int op = 0; op < SoakRun::kOperations; ++op) {
        const auto o = static_cast<SoakRun::Operation>(op);
        SCOPED_TRACE(SoakRun::OperationName(o));
        EXPECT_GT(run.Tally(o).successes, 0);
    }
    // The line did misbehave, and enough for the link to give up now and
    // then: every fault struck.
    EXPECT_GT(total.failures, 0);
    const sim::SimFaultCounts& f = run.Injected();
    EXPECT_GT(f.dropped, 0u);
    EXPECT_GT(f.badChecksum, 0u);
    EXPECT_GT(f.changedByte, 0u);
    EXPECT_GT(f.strayInside, 0u);
    EXPECT_GT(f.noiseBefore, 0u);
    EXPECT_GT(f.late, 0u);
    EXPECT_GT(f.wrongAddress, 0u);
    EXPECT_GT(f.writesNotStuck, 0u);
}

} // namespace
