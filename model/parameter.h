#pragma once

#include "model/modelinfo.h"
#include "model/voltage.h"

#include <cstdint>
#include <optional>
#include <string>

enum class ParameterId {
    MaxOutputCurrent,
    UnderVoltage,
    OverVoltage,
    ThrottleUpRate,
    ThrottleDownRate,
    BrakeCurrent,
};

// One of the Control Panel's six sliders: its names on each face (the
// page's label, the command line's name, the parameter-set file's key), the
// EEPROM cell or cells behind it, its range, how its value is shown and
// where Defaults puts it. A byte
// parameter stores the slider position itself in one cell; a voltage
// threshold stores a 16-bit count in two cells, low byte first, and takes
// its range from the model row.
class Parameter {
public:
    // Defaults puts a parameter with this default position at its maximum.
    static constexpr int kAtMaximum = -1;

    constexpr Parameter(ParameterId id, const char* label, const char* cliName, const char* jsonKey,
                        uint8_t cell, std::optional<Threshold> threshold, int maximum,
                        const char* unit, int defaultPosition)
        : m_id(id), m_label(label), m_cliName(cliName), m_jsonKey(jsonKey), m_cell(cell),
          m_threshold(threshold), m_maximum(maximum), m_unit(unit),
          m_defaultPosition(defaultPosition)
    {
    }

    ParameterId Id() const { return m_id; }
    const char* Label() const { return m_label; }
    // The name `set` takes and `info` heads its line with: "max-current".
    const char* CliName() const { return m_cliName; }
    // The key of the parameter-set file: "max_output_current".
    const char* JsonKey() const { return m_jsonKey; }
    // The cell of a byte parameter, the low-byte cell of a threshold.
    uint8_t Cell() const { return m_cell; }
    // The high-byte cell of a threshold; only thresholds have one.
    uint8_t HighCell() const { return static_cast<uint8_t>(m_cell + 1); }
    bool IsThreshold() const { return m_threshold.has_value(); }
    // Which threshold; only for thresholds.
    Threshold GetThreshold() const { return m_threshold.value(); }
    // Text of the separate unit label; empty where there is none.
    const char* Unit() const { return m_unit; }

    // The slider runs from 0 to this.
    int Maximum(const ModelInfo& model) const;
    int DefaultPosition(const ModelInfo& model) const;
    uint16_t Clamp(uint16_t position, const ModelInfo& model) const;

    // Stored value (a cell byte, or a threshold's 16-bit count) to slider
    // position and back. The position may lie above Maximum; see Clamp.
    uint16_t Position(uint16_t stored, const ModelInfo& model) const;
    uint16_t Stored(uint16_t position, const ModelInfo& model) const;

    std::string LabelText(uint16_t position, const ModelInfo& model) const;
    // The slider's ends as LabelText shows them, and the unit: "0-100 %",
    // "16.0-40.0 Volts".
    std::string RangeText(const ModelInfo& model) const;

private:
    ParameterId m_id;
    const char* m_label;
    const char* m_cliName;
    const char* m_jsonKey;
    uint8_t m_cell;
    std::optional<Threshold> m_threshold;
    int m_maximum; // byte parameters only: thresholds take theirs from the model
    const char* m_unit;
    int m_defaultPosition;
};
