// Run, the whole tool in the test's own process, against the simulated
// controller: what a process cannot show from outside, the progress bar on
// a terminal and an interrupt that arrives in the middle of a table.
#include "cli/run.h"
#include "model/builtincurves.h"
#include "model/throttletable.h"
#include "platform/cancelsource.h"
#include "sim/simcontroller.h"
#include "tests/support/fakesysfs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

class RunTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.SetLiveValuesMoving(false);
    }

    int RunWith(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--port", sim.SlavePath()});
        out.str("");
        err.str("");
        terminal.str("");
        return ::Run(args, out, err, {&terminal, &interrupted});
    }

    void SetLatency(unsigned ms)
    {
        sim::SimFaults faults;
        faults.latencyMs = ms;
        sim.SetFaults(faults);
    }

    sim::SimController sim;
    std::ostringstream out;
    std::ostringstream err;
    std::ostringstream terminal;
    platform::CancelSource interrupted;
};

TEST_F(RunTest, ProgressBarIsDrawnAtEveryProgressPointAndEndsItsLine)
{
    ASSERT_EQ(RunWith({"--write-delay", "0", "throttle-write", "Progressive"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "curve Progressive\nwritten " +
                  std::to_string(ThrottleTable::DifferingEntries(kLinearTable, kProgressiveTable)) +
                  " of 256 entries\n");
    EXPECT_EQ(err.str(), "");
    // The table is read, then its differing entries written, each under a
    // bar of its own.
    const std::string bar = terminal.str();
    // Each redraw starts with a carriage return.
    const std::size_t writing = bar.rfind('\r', bar.find("Writing throttle table ["));
    ASSERT_NE(writing, std::string::npos) << bar;
    for (const std::string& part : {bar.substr(0, writing), bar.substr(writing)}) {
        std::size_t redraws = 0;
        for (char c : part)
            redraws += c == '\r' ? 1 : 0;
        // After entries 0, 16, ..., 240, and once more complete.
        EXPECT_EQ(redraws, 17u) << part;
        EXPECT_NE(part.find("] 1/256"), std::string::npos) << part;
        EXPECT_EQ(part.substr(part.size() - 8), "256/256\n") << part;
    }
    EXPECT_LT(bar.find("Reading throttle table ["), writing) << bar;
}

TEST_F(RunTest, InterruptStopsTheReadInTheTransactionItMeets)
{
    // The interrupt comes while entry 39 is being read; the wait for its
    // reply ends at once (the reply would take 5 ms) and the read stops
    // there.
    SetLatency(5);
    sim.SetTraceListener([this](const sim::TraceEntry& e) {
        if (e.kind == sim::TraceEntry::Kind::Request && sim.RequestCount() == 3 + 40)
            interrupted.Cancel();
    });
    EXPECT_EQ(RunWith({"throttle"}), 130);
    sim.SetTraceListener(nullptr);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "dynaskop-cli: interrupted while reading the throttle table\n");
    EXPECT_EQ(sim.RequestCount(), 3u + 40u);
    // The bar's line is ended, so the message starts on a line of its own.
    EXPECT_EQ(terminal.str().back(), '\n');

    interrupted.Reset();
    SetLatency(0);
    sim.ClearTrace();
    EXPECT_EQ(RunWith({"get-eeprom", "0x7F"}), 0) << err.str();
    EXPECT_EQ(out.str(), "eeprom 127 0\n");
}

TEST_F(RunTest, InterruptedWriteSaysHowFarTheTableWasRewritten)
{
    sim.SetTraceListener([this](const sim::TraceEntry& e) {
        // The first FLASH write (op 1) of entry 20.
        if (e.kind == sim::TraceEntry::Kind::Request && e.bytes.size() == 7 && e.bytes[1] == 1 &&
            e.bytes[2] == 20)
            interrupted.Cancel();
    });
    // Every reply takes 5 ms, so the interrupt always meets the wait for
    // entry 20's confirmation.
    SetLatency(5);
    EXPECT_EQ(RunWith({"--write-delay", "0", "throttle-write", "SCurve"}), 130);
    sim.SetTraceListener(nullptr);
    // The write of entry 20 went out, but its confirmation was not waited
    // for.
    // Linear and SCurve share entries 0 and 1: only the 18 after them
    // were rewritten.
    EXPECT_EQ(err.str(), "dynaskop-cli: interrupted: the 18 differing throttle table entries up "
                         "to entry 19 rewritten, entry 20 perhaps, the rest as they were\n");
    EXPECT_EQ(sim.Flash(0x1000 + 19), 0x3400 + 50); // SCurve's entry 19
    EXPECT_EQ(sim.Flash(0x1000 + 21), 0x3400 + 22); // still Linear's
}

// The line the system's console runs on is refused as a device that cannot
// be opened, and nothing goes onto it.
TEST_F(RunTest, TheSystemConsoleIsNotOpenedAndNothingIsSent)
{
    FakeSysfs sysfs;
    ASSERT_TRUE(sysfs.Ok());
    ASSERT_TRUE(sysfs.AddTty("ttyS0", sim.SlavePath()));
    sysfs.SetActiveConsoles("tty0 ttyS0");
    EXPECT_EQ(RunWith({"info"}), 3);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "dynaskop-cli: cannot open port '" + sim.SlavePath() +
                             "': it is the system console\n");
    EXPECT_EQ(sim.RequestCount(), 0u);
}

// The adapter pulled while a read waits for its reply: the run ends at once
// as a local failure that says so, not after the wait and its retries, and
// not as a controller that does not answer.
TEST_F(RunTest, AnUnpluggedAdapterEndsTheRunAtOnceAndSaysSo)
{
    sim::SimFaults faults;
    faults.silentAfterReplies = 3;
    sim.SetFaults(faults);
    const std::string device = sim.SlavePath();
    std::thread puller([this] {
        while (sim.RequestCount() < 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sim.Stop();
    });
    const auto start = std::chrono::steady_clock::now();
    const int status = RunWith({"--retries", "1", "--retry-delay", "30000", "throttle"});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    puller.join();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "dynaskop-cli: the serial adapter " + device + " was unplugged\n");
    // The wait for the fourth reply alone would have taken 30 s.
    EXPECT_LT(seconds, 15.0);
}

} // namespace
