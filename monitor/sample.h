#pragma once

#include "monitor/poll.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One poll as a plot keeps it: when it was taken (milliseconds since the
// epoch, local wall-clock time as the monitor log writes it) and each
// gauge's value as its readout showed it, nothing for a gauge not read.
struct Sample {
    int64_t timeMs = 0;
    std::array<std::optional<double>, kGaugeCount> values{};

    const std::optional<double>& Value(Gauge gauge) const
    {
        return values[static_cast<std::size_t>(gauge)];
    }
};

// The value a readout text stands for: "50", "-273.0", "0xA5". Nothing for
// an empty or malformed text.
std::optional<double> ReadoutValue(Gauge gauge, const std::string& text);

// A poll's fields as a sample taken at timeMs.
Sample SampleOf(const PollFields& fields, int64_t timeMs);

// Local wall-clock time to the millisecond, as milliseconds since the epoch
// of the calendar (a plain count, no time zone arithmetic).
int64_t LocalTimeMs(int year, int month, int day, int hour, int minute, int second,
                    int millisecond);
// The other way, for labels and exports: "2026-12-24T09:31:07.250".
std::string IsoTimeText(int64_t timeMs);

// The samples as CSV (RFC 4180): a header row "Time" and one column per
// gauge in the list, then a row per sample with its ISO 8601 time stamp and
// each value as its readout shows it (empty where not read), CR LF line
// ends, fields quoted where they hold a comma, a quote or a line end.
std::string SamplesCsv(const std::vector<Sample>& samples, const std::vector<Gauge>& gauges);
