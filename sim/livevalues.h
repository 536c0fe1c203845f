#pragma once

#include <array>
#include <cstdint>

namespace sim {

// The values that the controller program keeps updating in RAM while it
// drives a motor: throttle position, controller temperature, battery
// voltage, output current and error flags. A rider works the throttle up and
// down in a slow cycle with a little hand tremor; the output current follows
// the throttle with the controller's ramp, the battery sags under the load,
// and the heat sink warms up and cools down much more slowly. Every value is
// continuous in time, so two reads close together differ by little.
//
// Thread safety: none; the owner serialises all calls.
class LiveValues {
public:
    LiveValues();

    // Moves the model on by the given time. Gaps of more than ten minutes
    // count as ten minutes: the model is at its steady cycle by then.
    void Advance(double seconds);

    // Writes the current values into their RAM cells.
    void Store(std::array<uint8_t, 256>& ram) const;

    double ThrottleFraction() const;                     // 0..1
    double OutputCurrent() const { return m_current; }   // amperes
    double Temperature() const { return m_temperature; } // degrees Celsius
    double BatteryVoltage() const;                       // volts
    uint8_t ErrorFlags() const;

private:
    double m_time;        // seconds into the ride
    double m_current;     // amperes
    double m_temperature; // degrees Celsius
};

} // namespace sim
