#pragma once

#include "model/parameter.h"

#include <array>

inline constexpr int kParameterCount = 6;

// The Control Panel's six parameters, in the order of the page's rows:
// Maximum Output Current, Under Voltage, Over Voltage, Throttle Up Rate,
// Throttle Down Rate, Brake Current (the order of ParameterId).
const std::array<Parameter, kParameterCount>& Parameters();

const Parameter& GetParameter(ParameterId id);
