/*
 * Keeps the table of known sensor types and finds a name by scanning it; returned names are string
 * literals, valid for the whole run.
 */
#include "sensortype.h"

namespace {

constexpr std::array<SensorType, 4> kSensorTypes = {{
    {kSensorResistive, "0 - 5k#"},
    {kSensorResistiveReversed, "5k# - 0"},
    {kSensorVoltage, "0 - 5V"},
    {kSensorInductive, "EZ Inductive"},
}};

} // namespace

const std::array<SensorType, 4>& SensorTypes()
{
    return kSensorTypes;
}

const char* SensorTypeName(uint8_t code)
{
    for (const SensorType& type : kSensorTypes)
        if (type.code == code)
            return type.name;
    return nullptr;
}
