/*
 * Translates throttle sensor types between code and command-line name by scanning the table
 * SensorCodes() returns, so that output, parsing and the listed choices share one set of names.
 */
#include "cli/sensorname.h"

#include "cli/parsenumber.h"
#include "model/sensortype.h"

#include <cctype>

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // Unequal lengths are ruled out first, as the loop indexes b by a's length.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string SensorNameFor(uint8_t code)
{
    for (const SensorType& s : SensorCodes())
        if (s.code == code)
            return s.cliName;
    return "unknown";
}

std::optional<uint8_t> ParseSensor(std::string_view text)
{
    for (const SensorType& s : SensorCodes())
        if (SameIgnoringCase(text, s.cliName))
            return s.code;
    // Names are tried first, then numbers. With a row 0-5k (255), both "0-5K" and "255" give 255;
    // a number no row has ends in nullopt.
    const ParsedNumber number = ParseNumber(text, 0, 255);
    if (number.status == NumberStatus::Ok)
        for (const SensorType& s : SensorCodes())
            if (s.code == number.value)
                return s.code;
    return std::nullopt;
}

std::string SensorChoices()
{
    std::string text;
    for (const SensorType& s : SensorCodes())
        text += (text.empty() ? "" : ", ") + std::string(s.cliName) + " (" +
                std::to_string(s.code) + ")";
    return text;
}
