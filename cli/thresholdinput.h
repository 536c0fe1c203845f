#pragma once

#include "model/modelinfo.h"
#include "model/voltage.h"

#include <cstdint>
#include <optional>
#include <string>

// Volts typed for a threshold, turned into the slider position of a model
// row. Positions are 35/341 V apart, a little more than a tenth, so every
// tenth in the row's range is shown by at most one position and now and
// then a tenth by none.

// The tenths a position shows.
int ShownTenths(Threshold threshold, uint16_t position, const ModelInfo& model);

// The ends of the row's range, as shown: position 0 and the span.
int LowestTenths(Threshold threshold, const ModelInfo& model);
int HighestTenths(Threshold threshold, const ModelInfo& model);

// "16.0-40.0"
std::string RangeText(Threshold threshold, const ModelInfo& model);

// The position that shows these tenths; for a tenth that no position shows,
// the position whose volts lie nearest to it. Nothing outside the row's
// range.
std::optional<uint16_t> PositionForTenths(Threshold threshold, int tenths, const ModelInfo& model);
