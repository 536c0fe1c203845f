#include "cli/progressbar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ProgressBar, DrawsNothingWithoutATerminal)
{
    CProgressBar bar(nullptr, nullptr, "Reading");
    for (int entry = 0; entry <= 240; entry += 16)
        EXPECT_TRUE(bar.Step(entry));
    bar.Finish();
    EXPECT_EQ(bar.LastEntry(), 240);
}

TEST(ProgressBar, RedrawsInPlaceAndEndsTheLineWhenFinished)
{
    std::ostringstream terminal;
    {
        CProgressBar bar(&terminal, nullptr, "Reading");
        EXPECT_TRUE(bar.Step(128));
        EXPECT_EQ(terminal.str(), "\rReading [################................] 129/256");
        bar.Finish();
    }
    EXPECT_EQ(terminal.str(), "\rReading [################................] 129/256"
                              "\rReading [################################] 256/256\n");
}

TEST(ProgressBar, InterruptStopsTheOperationAndTheLineIsStillEnded)
{
    std::ostringstream terminal;
    std::atomic<bool> interrupted{false};
    {
        CProgressBar bar(&terminal, &interrupted, "Writing");
        EXPECT_TRUE(bar.Step(0));
        interrupted.store(true);
        EXPECT_FALSE(bar.Step(16));
        EXPECT_EQ(bar.LastEntry(), 16);
    }
    EXPECT_EQ(terminal.str().back(), '\n');
    EXPECT_NE(terminal.str().find("17/256"), std::string::npos);
}

} // namespace
