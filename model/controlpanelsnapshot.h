#pragma once

#include "model/modelinfo.h"
#include "model/parameter.h"
#include "model/parametertable.h"
#include "model/switchbyte.h"

#include <array>
#include <cstdint>
#include <optional>

class CLink;

// One Control Panel parameter as the controller holds it: the stored value
// (a byte, or a threshold's 16-bit count) and the slider position the page
// shows for it.
struct ParameterReading {
    ParameterId id = ParameterId::MaxOutputCurrent;
    uint16_t stored = 0;
    uint16_t position = 0;
};

// What the Control Panel shows of a controller: the model, the six
// parameters, the switch byte and the option byte. Each value is in as soon
// as it has been read, so after a transaction that failed part-way the
// snapshot holds exactly what was read before it, as the page then shows.
struct ControlPanelSnapshot {
    std::optional<uint8_t> modelCode;
    // Indexed by ParameterId.
    std::array<std::optional<ParameterReading>, kParameterCount> parameters{};
    std::optional<uint8_t> switchByte;
    std::optional<uint8_t> options;

    // The row the positions were worked out with: the "UNKNOWN" row until
    // the model code is in.
    const ModelInfo& Model() const;
    const std::optional<ParameterReading>& Reading(ParameterId id) const
    {
        return parameters[static_cast<std::size_t>(id)];
    }
    bool Complete() const;
    // Only once the switch byte is in.
    Switches GetSwitches() const;
    // Only once the option byte is in.
    bool HighPedalDisableMayChange() const;
};

// The order the page reads its parameters in. The over voltage comes before
// the under voltage, so that bringing an out-of-range under voltage down
// below it compares with the value just read.
inline constexpr std::array<ParameterId, kParameterCount> kControlPanelReadOrder = {
    ParameterId::MaxOutputCurrent, ParameterId::OverVoltage,      ParameterId::UnderVoltage,
    ParameterId::ThrottleUpRate,   ParameterId::ThrottleDownRate, ParameterId::BrakeCurrent,
};

// Clears the snapshot, then reads the cells 127, 4, 16, 17, 7, 8, 9, 10, 11,
// 5, 23 in this order into it. Lets the link's CZelException through, with
// the snapshot holding what was read before it.
void ReadControlPanel(CLink& link, ControlPanelSnapshot& into);
ControlPanelSnapshot ReadControlPanel(CLink& link);

uint8_t ReadModelCode(CLink& link);

// A parameter's stored value: one cell, or a threshold's low and then high
// cell.
uint16_t ReadStored(CLink& link, const Parameter& parameter);

// The position the page shows for a stored value: the value's own position,
// or the end of the slider for a value beyond it. An under voltage brought
// down so comes down further, to where it no longer shows above the over
// voltage at overPosition; one within range is shown as it is, even above
// the over voltage. overPosition is used only for the under voltage.
uint16_t ShownPosition(const Parameter& parameter, uint16_t stored, const ModelInfo& model,
                       uint16_t overPosition);
