#include "monitor/monitorlogreader.h"

#include "platform/filesystem.h"

#include <charconv>
#include <limits>

namespace {

// Two decimal digits at text[at].
bool Digits(const std::string& text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    // The result counts only after a true return: a non-digit further on leaves a partial number
    // here.
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "MM/DD/YY hh:mm:ss.mmm  " (23 characters), the years from 2000.
bool ParseStamp(const std::string& line, int64_t& timeMs)
{
    // A '0' marks a place that Digits checks later; the other characters must match exactly.
    static constexpr char kShape[] = "00/00/00 00:00:00.000  ";
    if (line.size() < 23)
        return false;
    for (std::size_t i = 0; i < 23; ++i)
        if (kShape[i] != '0' && line[i] != kShape[i])
            return false;
    int month, day, year, hour, minute, second, ms;
    if (!Digits(line, 0, 2, month) || !Digits(line, 3, 2, day) || !Digits(line, 6, 2, year) ||
        !Digits(line, 9, 2, hour) || !Digits(line, 12, 2, minute) || !Digits(line, 15, 2, second) ||
        !Digits(line, 18, 3, ms))
        return false;
    // Digits yields no negative numbers, so the time needs upper bounds only. Second 60 passes and
    // counts as the start of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    timeMs = LocalTimeMs(2000 + year, month, day, hour, minute, second, ms);
    return true;
}

std::string ParseLine(const std::string& line, Sample& sample)
{
    if (!ParseStamp(line, sample.timeMs))
        return "no time stamp of the form MM/DD/YY hh:mm:ss.mmm followed by two spaces";
    std::size_t at = 23;
    for (std::size_t i = 0; i < kGaugeCount; ++i) {
        const std::size_t comma = line.find(',', at);
        const bool last = i + 1 == kGaugeCount;
        // One comparison catches both errors: a comma after the sixth field, or none after an
        // earlier one.
        if (last != (comma == std::string::npos))
            return last ? "more than six fields" : "fewer than six fields";
        const std::string field = line.substr(at, last ? std::string::npos : comma - at);
        // An empty field is a gauge not read, so its value stays unset.
        if (!field.empty()) {
            const auto gauge = static_cast<Gauge>(i);
            sample.values[i] = ReadoutValue(gauge, field);
            if (!sample.values[i])
                return std::string("the ") + GetGauge(gauge).label + " field '" + field +
                       "' is no value";
        }
        at = comma + 1;
    }
    return {};
}

} // namespace

MonitorLogContent ParseMonitorLog(const std::string& content)
{
    MonitorLogContent result;
    if (content.empty()) {
        result.problems.push_back({1, "the file is empty"});
        return result;
    }
    int number = 0;
    for (std::size_t at = 0; at < content.size();) {
        ++number;
        std::size_t end = content.find('\n', at);
        const bool complete = end != std::string::npos;
        if (!complete)
            end = content.size();
        std::string line = content.substr(at, end - at);
        // Past an unended last line this is size + 1, which ends the loop as well.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1) {
            if (line != kMonitorLogHeader) {
                result.problems.push_back(
                    {1, "not a monitor log: the first line is not its header"});
                return result;
            }
            continue;
        }
        if (line.find('\0') != std::string::npos) {
            result.problems.push_back({number, "binary data"});
            continue;
        }
        Sample sample;
        std::string what = ParseLine(line, sample);
        // An unended last line is dropped even when it parses, since its last field may be
        // incomplete: "0x1" left of "0x1F" would read as 1.
        if (what.empty() && !complete)
            what = "cut short: no line end";
        if (what.empty())
            result.samples.push_back(sample);
        else
            result.problems.push_back({number, what});
    }
    return result;
}

MonitorLogFile ReadMonitorLog(const std::string& path)
{
    // A log is as long as the polls it recorded: only memory bounds it.
    const platform::CappedFile file =
        platform::ReadCappedFile(path, std::numeric_limits<std::size_t>::max());
    MonitorLogFile log;
    if (file.outcome != platform::CappedFile::Outcome::Read) {
        log.error = path + ": " + platform::ErrorText(file.error);
        return log;
    }
    log.read = true;
    log.content = ParseMonitorLog(file.bytes);
    return log;
}
