#include "sim/livevalues.h"

#include "sim/controllercells.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr double kCyclePeriod = 20.0;       // seconds of one throttle-up-and-down
constexpr double kTremorPeriod = 3.3;       // seconds
constexpr double kMaxCurrent = 140.0;       // amperes at full throttle
constexpr double kCurrentRamp = 0.4;        // seconds, time constant of the current ramp
constexpr double kAmbient = 25.0;           // degrees Celsius
constexpr double kHeatPerAmp = 0.35;        // degrees above ambient per ampere, steady state
constexpr double kThermalTime = 45.0;       // seconds, time constant of the heat sink
constexpr double kOpenCircuit = 38.4;       // volts of the resting battery
constexpr double kBatteryResistance = 0.03; // ohms
constexpr double kMaxStep = 0.05;           // seconds per integration step
constexpr double kMaxGap = 600.0;           // seconds
constexpr double kHotLimit = 70.0;          // degrees Celsius, over-temperature flag
constexpr double kLowBattery = 31.0;        // volts, under-voltage flag
constexpr double kRideStart = 5.0;          // seconds: begin with the throttle half open

double ThrottleAt(double t)
{
    const double twoPi = 2.0 * std::numbers::pi;
    const double f =
        0.5 - 0.4 * std::cos(twoPi * t / kCyclePeriod) + 0.06 * std::sin(twoPi * t / kTremorPeriod);
    return std::clamp(f, 0.0, 1.0);
}

double CurrentTarget(double throttle)
{
    return kMaxCurrent * std::pow(throttle, 1.5);
}

void Put16(std::array<uint8_t, 256>& ram, uint8_t low, long value)
{
    const auto v = static_cast<uint16_t>(std::clamp(value, 0L, 65535L));
    ram[low] = static_cast<uint8_t>(v & 0xFF);
    ram[static_cast<uint8_t>(low + 1)] = static_cast<uint8_t>(v >> 8);
}

} // namespace

LiveValues::LiveValues()
    : m_time(kRideStart), m_current(CurrentTarget(ThrottleAt(kRideStart))), m_temperature(kAmbient)
{
}

void LiveValues::Advance(double seconds)
{
    double left = std::min(seconds, kMaxGap);
    while (left > 0.0) {
        const double dt = std::min(left, kMaxStep);
        m_time += dt;
        const double target = CurrentTarget(ThrottleAt(m_time));
        m_current += (target - m_current) * (1.0 - std::exp(-dt / kCurrentRamp));
        const double hot = kAmbient + kHeatPerAmp * m_current;
        m_temperature += (hot - m_temperature) * (1.0 - std::exp(-dt / kThermalTime));
        left -= dt;
    }
}

double LiveValues::ThrottleFraction() const
{
    return ThrottleAt(m_time);
}

double LiveValues::BatteryVoltage() const
{
    // The battery delivers the output current only for the share of time the
    // throttle keeps the bridge on.
    return kOpenCircuit - kBatteryResistance * m_current * ThrottleFraction();
}

uint8_t LiveValues::ErrorFlags() const
{
    uint8_t flags = 0;
    if (m_temperature > kHotLimit)
        flags |= cells::kErrorOverTemperature;
    if (BatteryVoltage() < kLowBattery)
        flags |= cells::kErrorUnderVoltage;
    return flags;
}

void LiveValues::Store(std::array<uint8_t, 256>& ram) const
{
    ram[cells::kThrottle] = static_cast<uint8_t>(std::lround(ThrottleFraction() * 255.0));
    Put16(ram, cells::kTemperature, std::lround((m_temperature + 273.0) * 1023.0 / 500.0));
    Put16(ram, cells::kBatteryVoltage, std::lround(BatteryVoltage() * 1023.0 / 105.0));
    ram[cells::kErrorFlags] = ErrorFlags();
    Put16(ram, cells::kOutputCurrent, std::lround(m_current));
}

} // namespace sim
