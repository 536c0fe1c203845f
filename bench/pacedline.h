#pragma once

#include "link/link.h"
#include "log/nulllog.h"
#include "sim/simcontroller.h"

#include <cstdlib>

// The link on a pseudo-terminal to the simulated controller, its live values
// held still, paced at the given rate (0: no time on the line); port open
// and reader running. The link keeps its default delays.
struct PacedLine {
    explicit PacedLine(unsigned baud)
    {
        sim::SimFaults faults;
        faults.baudRate = baud;
        if (!controller.Start())
            std::abort();
        controller.SetFaults(faults);
        controller.SetLiveValuesMoving(false);
        link.Port().SetPortName(controller.SlavePath());
        if (!link.Port().Open() || !link.StartReader())
            std::abort();
    }
    // Declared first, so that it outlives the link that talks to it.
    sim::SimController controller;
    CNullLog log;
    CLink link{log};
};
