#pragma once

#include "link/portlist.h"
#include "platform/cancelsource.h"

#include <functional>
#include <ostream>
#include <vector>

// What Run takes from the process around it. main passes stderr when it is
// a terminal and the cancel source its SIGINT, SIGTERM and SIGHUP handler
// sets; a test may pass its own stream and source, and its own list of the
// ports present in place of the machine's.
struct RunEnvironment {
    std::ostream* progressTerminal = nullptr;
    platform::CancelSource* cancel = nullptr;
    std::function<std::vector<PresentPort>()> listPorts = ListPresentPorts;
};
