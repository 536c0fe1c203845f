#pragma once

#include "monitor/poll.h"
#include "platform/localtime.h"

#include <optional>
#include <string>
#include <string_view>

// The gauges as the command line names them: throttle, temperature,
// battery-voltage, output-current, battery-current, error-flags.
std::optional<Gauge> GaugeNamed(std::string_view name);
std::string GaugeChoices();

// A poll's time stamp, local time in ISO 8601 to the millisecond:
// "2026-12-24T09:31:07.250".
std::string PollTimeText(const platform::LocalTime& time);

// One poll as monitor prints it: the time stamp, then "NAME VALUE UNIT" for
// each gauge asked for, in the log's order, all on one line (the error
// flags have no unit). A gauge the poll did not read is left out.
std::string PollLine(const std::string& time, const PollFields& fields, const GaugeSet& gauges);
// The same as one JSON object: {"time":"...","throttle":50,...,
// "error-flags":"0x05"}, numbers exactly as the readouts show them.
std::string PollJson(const std::string& time, const PollFields& fields, const GaugeSet& gauges);
