/*
 * Drives the progress displays with a string stream in place of the terminal and compares the text
 * they draw, carriage returns and line ends included. Drawing happens on SetPos and Finish, and a
 * bar still open when it is destroyed ends its line then. That is why several tests keep the bar
 * in an inner scope and look at the stream after it. The last test goes through TableProgress to a
 * board row instead of a single bar.
 */
#include "cli/progressbar.h"
#include "cli/progressboard.h"
#include "cli/tableprogress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ProgressBar, DrawsNothingWithoutATerminal)
{
    CProgressBar bar(nullptr, nullptr, "Reading");
    // Steps of 16 from 1 to 241, with neither a terminal nor a cancel source: both pointers may be
    // null.
    for (int position = 1; position <= 241; position += 16) {
        bar.SetPos(position);
        EXPECT_FALSE(bar.IsCancelled());
    }
    bar.Finish();
}

TEST(ProgressBar, ShowsAnyRangeAndANewPhaseOnALineOfItsOwn)
{
    std::ostringstream terminal;
    {
        CProgressBar bar(&terminal, nullptr, "Erasing");
        bar.SetRange(0, 300000);
        bar.SetPos(150000);
        // The new message ends the line of the old phase. Position 50 in the range 100 to 200 is
        // then shown as 0/100 and 250 as 100/100, since counts are taken from the lower bound.
        bar.SetMessage("Programming");
        bar.SetRange(100, 200);
        bar.SetPos(50);  // below the range: nothing done
        bar.SetPos(250); // above it: all done
    }
    EXPECT_EQ(terminal.str(), "\rErasing [################................] 150000/300000\n"
                              "\rProgramming [................................] 0/100"
                              "\rProgramming [################################] 100/100\n");
}

TEST(ProgressBar, RedrawsInPlaceAndEndsTheLineWhenFinished)
{
    std::ostringstream terminal;
    {
        CProgressBar bar(&terminal, nullptr, "Reading");
        bar.SetPos(129);
        EXPECT_EQ(terminal.str(), "\rReading [################................] 129/256");
        // Finish fills the bar and ends the line. The destructor that follows must not add a
        // second line end.
        bar.Finish();
    }
    EXPECT_EQ(terminal.str(), "\rReading [################................] 129/256"
                              "\rReading [################################] 256/256\n");
}

TEST(ProgressBar, InterruptStopsTheOperationAndTheLineIsStillEnded)
{
    std::ostringstream terminal;
    platform::CancelSource interrupt;
    {
        CProgressBar bar(&terminal, &interrupt, "Writing");
        bar.SetPos(1);
        EXPECT_FALSE(bar.IsCancelled());
        interrupt.Cancel();
        // Drawing goes on after the cancel; the caller has to ask IsCancelled to know when to
        // stop.
        bar.SetPos(17);
        EXPECT_TRUE(bar.IsCancelled());
    }
    EXPECT_EQ(terminal.str().back(), '\n');
    EXPECT_NE(terminal.str().find("17/256"), std::string::npos);
}

} // namespace

// On several ports a table's progress goes to the port's row of the board
// too: it starts over the table's entries, and counts the entries done.
TEST(TableProgress, AlsoMovesTheRowOfItsPortOnTheBoard)
{
    std::ostringstream terminal;
    CProgressBoard board(&terminal, nullptr, {"/dev/pts/7"});
    std::ostringstream out;
    // The last member links this port's commands to its row on the board.
    const CommandContext own{{}, out, nullptr, nullptr, {}, &board.Row(0)};
    {
        TableProgress progress(own, "Reading throttle table");
        EXPECT_NE(terminal.str().find("/dev/pts/7  Reading throttle table [" +
                                      std::string(kProgressBarWidth, '.') + "] 0/256"),
                  std::string::npos)
            << terminal.str();
        progress.SetPos(255);
    }
    EXPECT_NE(terminal.str().find("] 256/256"), std::string::npos) << terminal.str();
}
