/*
 * Holds the constant table of the Control Panel's parameters and hands it out whole or one entry
 * at a time.
 */
#include "parametertable.h"

#include "eepromcells.h"

namespace {

// Marks a row that has no Threshold; the two voltage rows name one instead.
constexpr std::optional<Threshold> kByte = std::nullopt;

constexpr std::array<Parameter, kParameterCount> kParameters = {{
    {ParameterId::MaxOutputCurrent, "Maximum Output Current", eeprom::kMaxOutputCurrent, kByte, 100,
     "%", 100},
    {ParameterId::UnderVoltage, "Under Voltage", eeprom::kUnderVoltageLow, Threshold::Under, 0,
     "Volts", 0},
    {ParameterId::OverVoltage, "Over Voltage", eeprom::kOverVoltageLow, Threshold::Over, 0, "Volts",
     Parameter::kAtMaximum},
    {ParameterId::ThrottleUpRate, "Throttle Up Rate", eeprom::kThrottleUpRate, kByte, 15, "", 5},
    {ParameterId::ThrottleDownRate, "Throttle Down Rate", eeprom::kThrottleDownRate, kByte, 15, "",
     10},
    {ParameterId::BrakeCurrent, "Brake Current", eeprom::kBrakeCurrent, kByte, 100, "%", 100},
}};

} // namespace

const std::array<Parameter, kParameterCount>& Parameters()
{
    return kParameters;
}

// Indexes by the id's numeric value, so the rows of kParameters must keep the order of
// ParameterId.
const Parameter& GetParameter(ParameterId id)
{
    return kParameters[static_cast<std::size_t>(id)];
}
