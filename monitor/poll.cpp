#include "monitor/poll.h"

namespace {

void Read(CLink& link, Gauge gauge, PollFields& into, double* value = nullptr)
{
    std::string text;
    // A throw here leaves the gauge's field unset, because the text is moved in only afterwards.
    const double read = ReadGauge(link, gauge, text);
    into.text[static_cast<std::size_t>(gauge)] = std::move(text);
    if (value != nullptr)
        *value = read;
}

} // namespace

void PollOnce(CLink& link, const GaugeSet& ticked, PollFields& into)
{
    const auto on = [&](Gauge gauge) { return ticked.test(static_cast<std::size_t>(gauge)); };
    // Cleared first, so that nothing of the previous poll survives a failed one.
    into = PollFields{};
    into.shown = ticked;
    for (Gauge gauge : {Gauge::ControllerTemperature, Gauge::BatteryVoltage, Gauge::ErrorFlags})
        if (on(gauge))
            Read(link, gauge, into);
    const bool battery = on(Gauge::BatteryCurrent);
    double throttle = 0.0;
    if (on(Gauge::ThrottlePosition) || battery)
        Read(link, Gauge::ThrottlePosition, into, &throttle);
    if (on(Gauge::OutputCurrent) || battery) {
        double current = 0.0;
        Read(link, Gauge::OutputCurrent, into, &current);
        if (battery)
            into.text[static_cast<std::size_t>(Gauge::BatteryCurrent)] =
                GaugeText(Gauge::BatteryCurrent, BatteryCurrent(current, throttle));
    }
}

void ReadAllGauges(CLink& link, PollFields& into)
{
    PollOnce(link, GaugeSet().set(), into);
}

std::string MonitorLogLine(const PollFields& fields)
{
    std::string line;
    for (std::size_t i = 0; i < kGaugeCount; ++i) {
        if (i > 0)
            line += ',';
        if (fields.text[i])
            line += *fields.text[i];
    }
    return line;
}
