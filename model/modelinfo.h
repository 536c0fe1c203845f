#pragma once

#include <cstdint>
#include <string>

// One row of the model table: the battery-voltage limits of one controller
// model, and the four counts the Control Panel's voltage sliders are built
// on. The counts are worked out from the volts when the row is made, so a
// row can never disagree with its own limits.
class ModelInfo {
public:
    ModelInfo(uint8_t code, std::string name, double underVoltageMin, double underVoltageMax,
              double overVoltageMin, double overVoltageMax);

    uint8_t Code() const { return m_code; }
    const std::string& Name() const { return m_name; }

    double UnderVoltageMin() const { return m_underVoltageMin; }
    double UnderVoltageMax() const { return m_underVoltageMax; }
    double OverVoltageMin() const { return m_overVoltageMin; }
    double OverVoltageMax() const { return m_overVoltageMax; }

    // Steps of the two voltage sliders.
    int UnderVoltageSpan() const { return m_underVoltageSpan; }
    int OverVoltageSpan() const { return m_overVoltageSpan; }
    // Stored values that stand for the two minima.
    int UnderVoltageMinCount() const { return m_underVoltageMinCount; }
    int OverVoltageMinCount() const { return m_overVoltageMinCount; }

private:
    uint8_t m_code;
    std::string m_name;
    double m_underVoltageMin;
    double m_underVoltageMax;
    double m_overVoltageMin;
    double m_overVoltageMax;
    int m_underVoltageSpan;
    int m_overVoltageSpan;
    int m_underVoltageMinCount;
    int m_overVoltageMinCount;
};
