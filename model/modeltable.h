#pragma once

#include "model/modelinfo.h"

#include <cstdint>
#include <vector>

// The models the tool knows, with one more row for every code it does not.
// Rows are stored in code order, so that a known code is its own index; the
// last row, code 255 "UNKNOWN", carries the limits of the commonest class.
// The table is built on first use, is never changed after that, and may be
// read from any thread; callers keep plain references to its rows.
inline constexpr int kKnownModels = 27;
inline constexpr uint8_t kUnknownModelCode = 255;

const std::vector<ModelInfo>& ModelTable();

// The row for a code read from the controller's model cell: codes below
// kKnownModels select their own row, every other code the "UNKNOWN" row.
const ModelInfo& LookupModel(uint8_t code);
