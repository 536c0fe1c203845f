/*
 * Keeps the sensor codes with their names in one array, from which the full list, the known types
 * and the name lookup are all served.
 */
#include "model/sensortype.h"

namespace {

constexpr std::array<SensorType, 5> kSensorCodes = {{
    {kSensorResistive, "0 - 5k#", "0-5k"},
    {kSensorResistiveReversed, "5k# - 0", "5k-0"},
    {kSensorVoltage, "0 - 5V", "0-5V"},
    {kSensorInductive, "EZ Inductive", "ez-inductive"},
    {kSensorNone, nullptr, "none"},
}};

} // namespace

const std::array<SensorType, 5>& SensorCodes()
{
    return kSensorCodes;
}

std::span<const SensorType, 4> SensorTypes()
{
    // Takes the first four entries, so kSensorNone must stay last in the array.
    return std::span<const SensorType, 4>(kSensorCodes.data(), 4);
}

const char* SensorTypeName(uint8_t code)
{
    for (const SensorType& type : SensorTypes())
        if (type.code == code)
            return type.name;
    return nullptr;
}
