#pragma once

#include "cli/setting.h"
#include "model/voltage.h"

#include <cstdint>
#include <string_view>

// A `set NAME VALUE` as far as it can be checked without the controller:
// the name is known and the value is of the right kind and within the
// range every model allows. A threshold's range for the connected model is
// checked once the model has been read (see SetCommand).
struct SetRequest {
    const Setting* setting = nullptr;
    uint16_t position = 0; // a byte parameter's value, which is its slider position
    int tenths = 0;        // a threshold's volts, in tenths
    bool on = false;       // a switch
};

// Throws CCliError (usage) naming the argument and what it allows.
SetRequest ParseSetRequest(std::string_view name, std::string_view value);
