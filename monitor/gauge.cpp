#include "monitor/gauge.h"

#include "link/link.h"
#include "model/numbertext.h"

#include <cstdio>

namespace {

constexpr std::array<GaugeInfo, kGaugeCount> kGauges = {{
    {Gauge::ThrottlePosition, "Throttle Position", 0x20, "%", "throttle"},
    {Gauge::ControllerTemperature, "Controller Temperature", 0x2C, "\u00B0C", "temperature"},
    {Gauge::BatteryVoltage, "Battery Voltage", 0x39, "Volts", "battery-voltage"},
    {Gauge::OutputCurrent, "Output Current", 0x60, "Amps", "output-current"},
    {Gauge::BatteryCurrent, "Battery Current", std::nullopt, "Amps", "battery-current"},
    {Gauge::ErrorFlags, "Error Flags", 0x3B, "", "error-flags"},
}};

constexpr bool InEnumOrder()
{
    for (std::size_t i = 0; i < kGauges.size(); ++i)
        if (static_cast<std::size_t>(kGauges[i].gauge) != i)
            return false;
    return true;
}
// GetGauge indexes the table by the enum's value, so a row out of order stops the build here.
static_assert(InEnumOrder());

} // namespace

const std::array<GaugeInfo, kGaugeCount>& Gauges()
{
    return kGauges;
}

const GaugeInfo& GetGauge(Gauge gauge)
{
    return kGauges[static_cast<std::size_t>(gauge)];
}

double GaugeValue(Gauge gauge, uint8_t b0, uint8_t b1)
{
    // Low byte first: b0 = 0 and b1 = 2 give 512, which as a battery voltage is 512 * 105 / 1023,
    // about 52.6 volts.
    const double raw = b0 + 256.0 * b1;
    switch (gauge) {
    case Gauge::ThrottlePosition: return b0 * 100.0 / 255.0;
    case Gauge::ControllerTemperature: return raw * 500.0 / 1023.0 - 273.0;
    case Gauge::BatteryVoltage: return raw * 105.0 / 1023.0;
    case Gauge::OutputCurrent: return raw;
    case Gauge::ErrorFlags: return b0;
    case Gauge::BatteryCurrent: break;
    }
    return 0.0;
}

double BatteryCurrent(double outputCurrent, double throttlePosition)
{
    // The throttle position is a percentage: 200 amps at 50 % give 100.
    return outputCurrent * throttlePosition * 0.01;
}

std::string GaugeText(Gauge gauge, double value)
{
    switch (gauge) {
    case Gauge::ThrottlePosition: return FixedText(value, 0);
    case Gauge::ErrorFlags: {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value) & 0xFFu);
        return text;
    }
    default: return FixedText(value, 1);
    }
}

double ReadGauge(CLink& link, Gauge gauge, std::string& text)
{
    uint8_t bytes[3] = {};
    // The gauge must have an address, so Gauge::BatteryCurrent may not be passed in.
    link.GetRam(*GetGauge(gauge).address, bytes);
    const double value = GaugeValue(gauge, bytes[0], bytes[1]);
    text = GaugeText(gauge, value);
    // Error flags reach the caller through the text alone; -1.0 stands in place of their value.
    return gauge == Gauge::ErrorFlags ? -1.0 : value;
}
