#pragma once

#include "monitor/gauge.h"

#include <array>
#include <bitset>
#include <optional>
#include <string>

class CLink;

// Which gauges are ticked, indexed by Gauge.
using GaugeSet = std::bitset<kGaugeCount>;

// What one poll read: each gauge's text, or nothing when it was not read in
// this poll; and the gauges whose readouts show it (the ticked ones; the
// throttle and output current are read for a ticked battery current even
// when their own boxes are not, and then fill their log fields only).
// Every value is in as soon as it is read, so after a poll that failed
// part-way the fields hold exactly what came before.
struct PollFields {
    std::array<std::optional<std::string>, kGaugeCount> text;
    GaugeSet shown;

    const std::optional<std::string>& Text(Gauge gauge) const
    {
        return text[static_cast<std::size_t>(gauge)];
    }
};

// One poll of the ticked gauges, one transaction each, in this order:
// temperature, battery voltage, error flags, throttle (for itself or the
// battery current), output current (likewise), and then the battery
// current worked out from the unrounded two. The link's CZelException
// comes through, with into holding what was read before it.
void PollOnce(CLink& link, const GaugeSet& ticked, PollFields& into);

// Every gauge, ticked or not, in the same order (the page's "&Refresh").
void ReadAllGauges(CLink& link, PollFields& into);

// The monitor log: its header line (written without a time stamp) and a
// data line's text after the time stamp, the six fields in log order
// joined by commas, empty for a gauge not read.
inline constexpr char kMonitorLogHeader[] =
    "TimeStamp,ThrottlePos,DiodeTemp,BatteryVoltage,OutputCurrent,BatteryCurrent,ErrorFlags";
inline constexpr char kMonitorLogPath[] = "Logs/Monitor.log";
std::string MonitorLogLine(const PollFields& fields);
