#pragma once

#include "tests/sim/ptyclient.h"

#include "sim/simcontroller.h"

#include <gtest/gtest.h>

namespace simtest {

// A serving simulator with its live values frozen, and the tool's end of
// the line open on its slave.
class SimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.SetLiveValuesMoving(false);
        ASSERT_TRUE(line.Open(sim.SlavePath())) << sim.SlavePath();
    }

    // Sends a request and returns the 7 bytes that come back, or fewer.
    Bytes Transact(const Bytes& request, int timeoutMs = 1000)
    {
        line.Write(request);
        return line.Read(7, timeoutMs);
    }

    // Proof that nothing was sent for what went before: the next 7 bytes on
    // the line answer this read of EEPROM 127 and nothing else. The
    // simulator answers in order, so a stray reply would come first.
    void ExpectNextIsAnswerToProbe()
    {
        const uint8_t model = sim.Eeprom(127);
        EXPECT_EQ(Transact(Request(2, 127)), Reply(2, 127, 0, model, 0));
    }

    sim::SimController sim;
    PtyClient line;
};

} // namespace simtest
