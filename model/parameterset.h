#pragma once

#include "model/modeltable.h"
#include "model/parametertable.h"
#include "model/progresssink.h"
#include "model/throttlecurve.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CLink;
class ModelInfo;

// Everything a technician sets on a controller through the tool, as the
// controller stores it, with what identifies where it came from. Values are
// kept as stored (cell bytes, threshold counts, the whole switch byte); the
// positions, volts and names the pages show are worked out from them and the
// model row, so a set never disagrees with itself.
struct ParameterSet {
    uint8_t modelCode = kUnknownModelCode;
    std::string modelName;
    std::string time;        // local time of the reading, "YYYY-MM-DD HH:MM:SS"
    std::string toolVersion; // "a.b.c.d" of the tool that read it

    // Indexed by ParameterId: a byte parameter's cell, a threshold's count.
    std::array<uint16_t, kParameterCount> stored{};
    uint8_t switchByte = 0;
    uint8_t sensorType = 0;
    // Bit 0 of the option byte: whether the controller lets the High Pedal
    // Disable switch and the sensor type change. Read only, recorded only.
    bool optionalInputsMayChange = false;

    // The throttle table's 256 values, when it was read; curveName is the
    // curve they were recognised as ("Custom" for none of the built-in).
    std::optional<ThrottleCurve::Table> table;
    std::string curveName;

    uint16_t Stored(ParameterId id) const { return stored[static_cast<std::size_t>(id)]; }
    // The slider position of a stored value, not brought into range.
    uint16_t Position(ParameterId id) const;
    const ModelInfo& Model() const;

    bool operator==(const ParameterSet&) const = default;
};

// Reads the controller: the Control Panel's cells in the page's order, the
// sensor type, and with withTable the throttle table (its progress points
// go to the sink). Lets the link's CZelException through; a cancelled table
// read throws CCancelledException.
ParameterSet ReadParameterSet(CLink& link, bool withTable, ProgressSink* progress = nullptr);

// The tool's version, as the About box gives it.
std::string ToolVersion();
// Now in local time, as ParameterSet::time holds it.
std::string LocalTimeText();
