/*
 * Turns the readout texts of a poll into numbers, keeps them as time-stamped samples and writes
 * samples out as CSV. SampleOf passes each gauge's text through ReadoutValue, so a text that does
 * not parse leaves the same gap as a gauge not read. LocalTimeMs and IsoTimeText convert between
 * calendar fields and the millisecond count through the two day-number helpers, which must stay
 * exact inverses.
 */
#include "monitor/sample.h"

#include <charconv>
#include <cstdio>

namespace {

// Days from 1970-01-01 to the date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so a leap day falls at its end and shifts no other month;
    // January and February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year: 1 March gives 0, 1 January gives 1532 / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil: day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1
// January, and the year goes up by one to 1970.
void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::optional<double> ReadoutValue(Gauge gauge, const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (gauge == Gauge::ErrorFlags) {
        // from_chars accepts no 0x prefix at base 16, so it is checked here and skipped below:
        // "0xA5" gives 165, "0x" and "0x100" give nothing.
        if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
            return std::nullopt;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(first + 2, last, value, 16);
        if (error != std::errc() || end != last || value > 0xFF)
            return std::nullopt;
        return value;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be used up: "50 %" parses as 50 but stops early and is refused.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

Sample SampleOf(const PollFields& fields, int64_t timeMs)
{
    Sample sample;
    sample.timeMs = timeMs;
    for (const GaugeInfo& info : Gauges())
        if (const std::optional<std::string>& text = fields.Text(info.gauge))
            sample.values[static_cast<std::size_t>(info.gauge)] = ReadoutValue(info.gauge, *text);
    return sample;
}

int64_t LocalTimeMs(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // No field is range-checked; hour 24 gives midnight of the next day.
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + millisecond;
}

std::string IsoTimeText(int64_t timeMs)
{
    // Rounds down before the epoch as well, so ms stays within the day: -1 gives day -1 and ms
    // 86399999, which is 1969-12-31T23:59:59.999.
    const int64_t days = (timeMs >= 0 ? timeMs : timeMs - 86399999) / 86400000;
    const int64_t ms = timeMs - days * 86400000;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day,
                  static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    return text;
}

std::string SamplesCsv(const std::vector<Sample>& samples, const std::vector<Gauge>& gauges)
{
    std::string csv = "Time";
    for (Gauge gauge : gauges) {
        const GaugeInfo& info = GetGauge(gauge);
        std::string title = info.label;
        if (*info.unit)
            title += std::string(" (") + info.unit + ")";
        csv += "," + CsvField(title);
    }
    csv += "\r\n";
    for (const Sample& sample : samples) {
        csv += IsoTimeText(sample.timeMs);
        for (Gauge gauge : gauges) {
            csv += ',';
            // The comma is already written, so a missing value leaves an empty field and later
            // columns keep their place.
            if (const std::optional<double>& value = sample.Value(gauge))
                csv += CsvField(GaugeText(gauge, *value));
        }
        csv += "\r\n";
    }
    return csv;
}
