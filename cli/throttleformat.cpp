#include "cli/throttleformat.h"

#include "cli/sensorname.h"

#include <nlohmann/json.hpp>

std::string SensorLine(uint8_t code)
{
    return "sensor " + std::to_string(code) + " " + SensorNameFor(code) + "\n";
}

std::string WrittenEntriesLine(int entries)
{
    return "written " + std::to_string(entries) + " of " + std::to_string(ThrottleCurve::kEntries) +
           " entries\n";
}

std::string ThrottleText(const ThrottleReading& reading, bool withTable)
{
    std::string text = SensorLine(reading.sensorCode) + "curve " + reading.curve + "\n";
    if (withTable)
        for (std::size_t i = 0; i < reading.table.size(); ++i)
            text += "entry " + std::to_string(i) + " " + std::to_string(reading.table[i]) + "\n";
    return text;
}

std::string ThrottleJson(const ThrottleReading& reading, bool withTable)
{
    // ordered_json keeps the keys in the order of insertion, sensor, curve, table; the library's
    // plain json type would sort them by name.
    nlohmann::ordered_json json;
    json["sensor"] = {{"code", reading.sensorCode}, {"name", SensorNameFor(reading.sensorCode)}};
    json["curve"] = reading.curve;
    if (withTable)
        json["table"] = reading.table;
    return json.dump() + "\n";
}
