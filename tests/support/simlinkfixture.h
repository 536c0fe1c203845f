#pragma once

#include "link/link.h"
#include "sim/simcontroller.h"
#include "tests/support/memorylog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The real link on a pseudo-terminal, talking to the simulated controller:
// port open, reader running, live values still, short delays.
class SimLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.SetLiveValuesMoving(false);
        link.Port().SetPortName(sim.SlavePath());
        ASSERT_TRUE(link.Port().Open());
        ASSERT_TRUE(link.StartReader());
        // Long enough that a loaded machine never misses a reply; the
        // tests that expect failures shorten it.
        link.SetRetryDelay(100);
        link.SetWriteDelay(0);
        link.SetResetDelay(0);
    }

    void SetFaults(const std::function<void(sim::SimFaults&)>& change)
    {
        sim::SimFaults faults = sim.GetFaults();
        change(faults);
        sim.SetFaults(faults);
    }

    // Declared first, so that it outlives the link that talks to it.
    sim::SimController sim;
    MemoryLog log{5};
    CLink link{log};
};
