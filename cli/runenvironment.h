#pragma once

#include "platform/cancelsource.h"

#include <ostream>

// What Run takes from the process around it. main passes stderr when it is
// a terminal and the cancel source its SIGINT, SIGTERM and SIGHUP handler
// sets; a test may pass its own stream and source.
struct RunEnvironment {
    std::ostream* progressTerminal = nullptr;
    platform::CancelSource* cancel = nullptr;
};
