/*
 * Holds one fixed row per Control Panel parameter and hands it out, either as the whole array in
 * page order or by id. The rows are built at compile time and shared, so the returned references
 * stay valid for the whole run.
 */
#include "model/parametertable.h"

#include "model/eepromcells.h"

namespace {

// Fills the place where a threshold's row has Threshold::Under or Threshold::Over.
constexpr std::optional<Threshold> kByte = std::nullopt;

constexpr std::array<Parameter, kParameterCount> kParameters = {{
    {ParameterId::MaxOutputCurrent, "Maximum Output Current", "max-current", "max_output_current",
     eeprom::kMaxOutputCurrent, kByte, 100, "%", 100},
    {ParameterId::UnderVoltage, "Under Voltage", "under-voltage", "under_voltage",
     eeprom::kUnderVoltageLow, Threshold::Under, 0, "Volts", 0},
    {ParameterId::OverVoltage, "Over Voltage", "over-voltage", "over_voltage",
     eeprom::kOverVoltageLow, Threshold::Over, 0, "Volts", Parameter::kAtMaximum},
    {ParameterId::ThrottleUpRate, "Throttle Up Rate", "throttle-up", "throttle_up_rate",
     eeprom::kThrottleUpRate, kByte, 15, "", 5},
    {ParameterId::ThrottleDownRate, "Throttle Down Rate", "throttle-down", "throttle_down_rate",
     eeprom::kThrottleDownRate, kByte, 15, "", 10},
    {ParameterId::BrakeCurrent, "Brake Current", "brake-current", "brake_current",
     eeprom::kBrakeCurrent, kByte, 100, "%", 100},
}};

} // namespace

const std::array<Parameter, kParameterCount>& Parameters()
{
    return kParameters;
}

const Parameter& GetParameter(ParameterId id)
{
    // The id's number is the row index, with no check or search, so the rows must stay in
    // ParameterId's order.
    return kParameters[static_cast<std::size_t>(id)];
}
