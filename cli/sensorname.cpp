#include "cli/sensorname.h"

#include "cli/parsenumber.h"
#include "model/sensortype.h"

#include <cctype>

namespace {

std::array<SensorName, 5> MakeNames()
{
    std::array<SensorName, 5> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = {SensorCodes()[i].code, SensorCodes()[i].cliName};
    return names;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

const std::array<SensorName, 5>& SensorNames()
{
    static const std::array<SensorName, 5> names = MakeNames();
    return names;
}

std::string SensorNameFor(uint8_t code)
{
    for (const SensorName& s : SensorNames())
        if (s.code == code)
            return s.name;
    return "unknown";
}

std::optional<uint8_t> ParseSensor(std::string_view text)
{
    for (const SensorName& s : SensorNames())
        if (SameIgnoringCase(text, s.name))
            return s.code;
    const ParsedNumber number = ParseNumber(text, 0, 255);
    if (number.status == NumberStatus::Ok)
        for (const SensorName& s : SensorNames())
            if (s.code == number.value)
                return s.code;
    return std::nullopt;
}

std::string SensorChoices()
{
    std::string text;
    for (const SensorName& s : SensorNames())
        text +=
            (text.empty() ? "" : ", ") + std::string(s.name) + " (" + std::to_string(s.code) + ")";
    return text;
}
