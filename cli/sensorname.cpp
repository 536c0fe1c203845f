/*
 * Maps throttle sensor codes to shell names and back by walking one constant table, and takes
 * typed text first as a name and then as a number.
 */
#include "sensorname.h"

#include "model/sensortype.h"
#include "parsenumber.h"

#include <cctype>

namespace {

constexpr std::array<SensorName, 5> kNames = {{
    {kSensorResistive, "0-5k"},
    {kSensorResistiveReversed, "5k-0"},
    {kSensorVoltage, "0-5V"},
    {kSensorInductive, "ez-inductive"},
    {kSensorNone, "none"},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for a
    // negative char value.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

const std::array<SensorName, 5>& SensorNames()
{
    return kNames;
}

std::string SensorNameFor(uint8_t code)
{
    for (const SensorName& s : kNames)
        if (s.code == code)
            return s.name;
    return "unknown";
}

std::optional<uint8_t> ParseSensor(std::string_view text)
{
    for (const SensorName& s : kNames)
        if (SameIgnoringCase(text, s.name))
            return s.code;
    // Being within 0-255 is not enough: the number must equal the code of a row, so a byte that no
    // row carries ends as nullopt, like an unknown name.
    const ParsedNumber number = ParseNumber(text, 0, 255);
    if (number.status == NumberStatus::Ok)
        for (const SensorName& s : kNames)
            if (s.code == number.value)
                return s.code;
    return std::nullopt;
}

std::string SensorChoices()
{
    std::string text;
    for (const SensorName& s : kNames)
        text +=
            (text.empty() ? "" : ", ") + std::string(s.name) + " (" + std::to_string(s.code) + ")";
    return text;
}
