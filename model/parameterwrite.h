#pragma once

#include "model/parameter.h"

#include <cstdint>
#include <optional>
#include <vector>

// One EEPROM cell write of a parameter's value.
struct CellWrite {
    uint8_t cell = 0;
    uint8_t value = 0;

    bool operator==(const CellWrite&) const = default;
};

// The cell writes that take a parameter from the stored value `from` to
// `to`, low cell first: a byte parameter has its one cell, a threshold its
// low and then its high cell, and only a cell whose byte differs is
// written. With no `from`, when what the controller holds is not known,
// every cell of the parameter is written. A byte parameter's cell takes the
// low byte of `to`.
std::vector<CellWrite> ParameterWrites(const Parameter& parameter, std::optional<uint16_t> from,
                                       uint16_t to);
