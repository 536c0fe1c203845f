#include "model/modelinfo.h"

#include "model/voltage.h"

#include <utility>

namespace {

// Volts to the nearest whole count; every product in the table lies well
// away from a half, so the rounding never depends on the multiplier's last
// digit.
int Counts(double volts)
{
    return static_cast<int>(volts * kCountsPerVolt + 0.5);
}

} // namespace

ModelInfo::ModelInfo(uint8_t code, std::string name, double underVoltageMin, double underVoltageMax,
                     double overVoltageMin, double overVoltageMax)
    : m_code(code), m_name(std::move(name)), m_underVoltageMin(underVoltageMin),
      m_underVoltageMax(underVoltageMax), m_overVoltageMin(overVoltageMin),
      m_overVoltageMax(overVoltageMax),
      m_underVoltageSpan(Counts(underVoltageMax - underVoltageMin)),
      m_overVoltageSpan(Counts(overVoltageMax - overVoltageMin)),
      m_underVoltageMinCount(Counts(underVoltageMin)), m_overVoltageMinCount(Counts(overVoltageMin))
{
}
