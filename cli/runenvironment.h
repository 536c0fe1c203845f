#pragma once

#include <atomic>
#include <ostream>

// What Run takes from the process around it. main passes stderr when it is
// a terminal and the flag its SIGINT and SIGTERM handler sets; a test may
// pass its own stream and flag.
struct RunEnvironment {
    std::ostream* progressTerminal = nullptr;
    const std::atomic<bool>* interrupted = nullptr;
};
