// The live RAM values of the Monitor page: moving smoothly and plausibly,
// or frozen for tests that need fixed numbers.

#include "tests/sim/simfixture.h"

#include "sim/livevalues.h"

#include <cmath>
#include <cstdlib>

namespace simtest {
namespace {

struct Live {
    int throttle;   // raw 0-255
    double celsius; // from raw x 500 / 1023 - 273
    double volts;   // from raw x 105 / 1023
    int amps;       // raw
    int flags;
};

class SimLiveTest : public SimFixture {
protected:
    static int Word(const Bytes& r) { return r.at(3) + 256 * r.at(4); }

    Live Sample()
    {
        Live v{};
        v.throttle = Transact(Request(4, 0x20)).at(3);
        v.celsius = Word(Transact(Request(4, 0x2C))) * 500.0 / 1023.0 - 273.0;
        const Bytes battery = Transact(Request(4, 0x39));
        v.volts = Word(battery) * 105.0 / 1023.0;
        v.flags = battery.at(5); // the error flags sit right after the voltage
        v.amps = Word(Transact(Request(4, 0x60)));
        EXPECT_EQ(v.flags, Transact(Request(4, 0x3B)).at(3));
        return v;
    }
};

TEST_F(SimLiveTest, MovingValuesChangeSmoothlyWithinPlausibleRanges)
{
    sim.SetLiveValuesMoving(true);
    Live previous = Sample();
    int throttleChanges = 0;
    for (int i = 0; i < 12; ++i) {
        line.Read(1, 60); // about 60 ms between samples
        const Live v = Sample();
        SCOPED_TRACE("sample " + std::to_string(i));
        EXPECT_LE(std::abs(v.throttle - previous.throttle), 15);
        EXPECT_LE(std::abs(v.amps - previous.amps), 20);
        EXPECT_LE(std::fabs(v.celsius - previous.celsius), 1.0);
        EXPECT_LE(std::fabs(v.volts - previous.volts), 1.0);
        EXPECT_GE(v.celsius, 15.0);
        EXPECT_LE(v.celsius, 95.0);
        EXPECT_GE(v.volts, 30.0);
        EXPECT_LE(v.volts, 40.0);
        EXPECT_LE(v.amps, 150);
        throttleChanges += v.throttle != previous.throttle;
        previous = v;
    }
    EXPECT_GE(throttleChanges, 3) << "the rider should be moving the throttle";
}

TEST_F(SimLiveTest, FrozenValuesStayPutAndTakeWhatIsSet)
{
    const Live before = Sample();
    line.Read(1, 200);
    const Live after = Sample();
    EXPECT_EQ(after.throttle, before.throttle);
    EXPECT_EQ(after.amps, before.amps);
    EXPECT_EQ(after.celsius, before.celsius);

    // The Monitor page's own example: throttle 128, temperature 623,
    // voltage 353, output current 120, flags 0.
    sim.SetRam(0x20, 128);
    sim.SetRam(0x2C, 623 & 0xFF);
    sim.SetRam(0x2D, 623 >> 8);
    sim.SetRam(0x39, 353 & 0xFF);
    sim.SetRam(0x3A, 353 >> 8);
    sim.SetRam(0x3B, 0);
    sim.SetRam(0x60, 120);
    sim.SetRam(0x61, 0);
    EXPECT_EQ(Transact(Request(4, 0x20)).at(3), 128);
    EXPECT_EQ(Word(Transact(Request(4, 0x2C))), 623);
    EXPECT_EQ(Word(Transact(Request(4, 0x39))), 353);
    EXPECT_EQ(Word(Transact(Request(4, 0x60))), 120);
}

TEST_F(SimLiveTest, UnfreezingGoesOnWithoutAJump)
{
    sim.SetLiveValuesMoving(true);
    const Live moving = Sample();
    sim.SetLiveValuesMoving(false);
    line.Read(1, 400); // long enough for a big change, had the clock run on
    sim.SetLiveValuesMoving(true);
    const Live resumed = Sample();
    EXPECT_LE(std::abs(resumed.throttle - moving.throttle), 4);
    EXPECT_LE(std::abs(resumed.amps - moving.amps), 6);
}

TEST(SimLiveValuesModelTest, FollowsTheThrottleOverACycle)
{
    sim::LiveValues live;
    double lowest = 1.0;
    double highest = 0.0;
    double hottest = live.Temperature();
    for (int step = 0; step < 40 * 20; ++step) { // 40 s, two full cycles
        live.Advance(0.05);
        lowest = std::min(lowest, live.ThrottleFraction());
        highest = std::max(highest, live.ThrottleFraction());
        hottest = std::max(hottest, live.Temperature());
        // The battery sags under load and never rises above its rest voltage.
        EXPECT_LE(live.BatteryVoltage(), 38.4 + 1e-9);
    }
    EXPECT_LT(lowest, 0.2);
    EXPECT_GT(highest, 0.85);
    EXPECT_GT(hottest, 30.0) << "the heat sink warms up under load";
    EXPECT_LT(hottest, 70.0);
    EXPECT_EQ(live.ErrorFlags(), 0);
}

TEST(SimLiveValuesModelTest, LongGapsAreCappedAndStayFinite)
{
    sim::LiveValues live;
    live.Advance(1e9);
    EXPECT_TRUE(std::isfinite(live.Temperature()));
    EXPECT_TRUE(std::isfinite(live.OutputCurrent()));
    std::array<uint8_t, 256> ram{};
    live.Store(ram);
    EXPECT_LE(ram[0x61], 1) << "output current stays in the hundreds of amperes at most";
}

} // namespace
} // namespace simtest
