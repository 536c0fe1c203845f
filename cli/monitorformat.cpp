/*
 * Looks up gauge names and renders a poll as a text line or a JSON object. Both renderings go
 * through ForEachShown, so they show the same gauges in the same order, that of the Gauges()
 * table.
 */
#include "cli/monitorformat.h"

#include <cstdio>

namespace {

// The order comes from the table, not from the command line. A gauge is passed on only when it was
// asked for and has a text; battery-current alone, for example, also reads two other gauges, which
// stay hidden.
template <class Each> void ForEachShown(const PollFields& fields, const GaugeSet& gauges, Each each)
{
    for (const GaugeInfo& info : Gauges()) {
        const auto index = static_cast<std::size_t>(info.gauge);
        if (gauges.test(index) && fields.text[index])
            each(info, *fields.text[index]);
    }
}

} // namespace

std::optional<Gauge> GaugeNamed(std::string_view name)
{
    for (const GaugeInfo& info : Gauges())
        if (name == info.name)
            return info.gauge;
    return std::nullopt;
}

std::string GaugeChoices()
{
    std::string text;
    for (const GaugeInfo& info : Gauges())
        text += (text.empty() ? "" : ", ") + std::string(info.name);
    return text;
}

std::string PollTimeText(const platform::LocalTime& t)
{
    // The usual stamp takes 23 characters and the terminating null; snprintf cuts off anything
    // beyond the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

std::string PollLine(const std::string& time, const PollFields& fields, const GaugeSet& gauges)
{
    std::string line = time;
    ForEachShown(fields, gauges, [&](const GaugeInfo& info, const std::string& text) {
        line += ' ';
        line += info.name;
        line += ' ';
        line += text;
        // Tests the first character: an empty unit adds neither text nor a trailing space, but the
        // pointer itself must not be null.
        if (*info.unit) {
            line += ' ';
            line += info.unit;
        }
    });
    return line;
}

std::string PollJson(const std::string& time, const PollFields& fields, const GaugeSet& gauges)
{
    // Every readout text is a JSON number as it stands, except the error
    // flags' hexadecimal.
    std::string json = "{\"time\":\"" + time + "\"";
    ForEachShown(fields, gauges, [&](const GaugeInfo& info, const std::string& text) {
        // The time member is always written first, so each gauge can begin with a comma.
        json += ",\"" + std::string(info.name) + "\":";
        json += info.gauge == Gauge::ErrorFlags ? "\"" + text + "\"" : text;
    });
    return json + "}";
}
