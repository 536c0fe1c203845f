#pragma once

#include "link/portopenerror.h"

#include <string>

// What became of an attempt to open the line to the controller.
struct LinkOpenOutcome {
    PortOpenError error = PortOpenError::None;
    std::string detail; // the system's own words (Other), or what is wrong with the name (BadName)
    // The line is open, but did not take the line settings asked for and
    // runs at 9600 8N1 without flow control.
    bool settingsRefused = false;

    bool Opened() const { return error == PortOpenError::None; }
    // "no such device", ... as a technician reads it; "" when it opened.
    std::string Reason() const;
};
