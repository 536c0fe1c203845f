#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CLink;

// The live values the controller keeps in its RAM, as the Monitor shows
// them, in the order of the monitor log's fields.
enum class Gauge {
    ThrottlePosition,
    ControllerTemperature,
    BatteryVoltage,
    OutputCurrent,
    BatteryCurrent, // worked out from the throttle and the output current
    ErrorFlags,
};
inline constexpr std::size_t kGaugeCount = 6;

struct GaugeInfo {
    Gauge gauge;
    const char* label;              // on the page
    std::optional<uint8_t> address; // the RAM variable; none for the battery current
    const char* unit;               // "" for the error flags
    const char* name;               // as the command line spells it
};

// In the order of the enum (and of the log line).
const std::array<GaugeInfo, kGaugeCount>& Gauges();
const GaugeInfo& GetGauge(Gauge gauge);

// The displayed value of a RAM variable's first two bytes (b0 the low one):
// throttle b0 x 100/255, temperature raw x 500/1023 - 273, battery voltage
// raw x 105/1023, output current raw amperes, error flags b0; raw is
// b0 + 256 x b1. Not for the battery current.
double GaugeValue(Gauge gauge, uint8_t b0, uint8_t b1);

// The battery current from the unrounded throttle position and output
// current.
double BatteryCurrent(double outputCurrent, double throttlePosition);

// A value as its readout shows it: "%.0f" for the throttle, "0x%02X" for
// the error flags (value is the raw byte), "%.1f" for the rest, with a
// decimal point whatever the locale.
std::string GaugeText(Gauge gauge, double value);

// Reads one gauge's RAM variable (one transaction) and formats it into
// text. Returns the displayed value, or -1 for the error flags. The link's
// CZelException comes through, with text untouched. Not for the battery
// current.
double ReadGauge(CLink& link, Gauge gauge, std::string& text);
