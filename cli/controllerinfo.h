#pragma once

#include "model/modelinfo.h"
#include "model/parameter.h"
#include "model/parametertable.h"

#include <array>
#include <cstdint>

class CLink;

// One Control Panel parameter as the controller holds it: the stored value
// (a byte, or a threshold's 16-bit count) and the slider position the page
// would show for it, brought into the slider's range.
struct ParameterReading {
    ParameterId id = ParameterId::MaxOutputCurrent;
    uint16_t stored = 0;
    uint16_t position = 0;
};

// Everything `info` shows, as read from the controller.
struct ControllerInfo {
    uint8_t modelCode = 0;
    std::array<ParameterReading, kParameterCount> parameters{}; // in the page's row order
    uint8_t switchByte = 0;
    bool highPedalDisableMayChange = false;

    const ModelInfo& Model() const;
};

// Reads the cells in the Control Panel's order: 127, 4, 16, 17, 7, 8, 9,
// 10, 11, 5, 23. Lets the link's CZelException through.
ControllerInfo ReadControllerInfo(CLink& link);

// A parameter's stored value: one cell, or a threshold's low and then high
// cell.
uint16_t ReadStored(CLink& link, const Parameter& parameter);

// The position shown for a stored value: above the slider's range it is
// the range's end, as on the page.
uint16_t ShownPosition(const Parameter& parameter, uint16_t stored, const ModelInfo& model);

uint8_t ReadModelCode(CLink& link);
