#pragma once

#include "link/portlist.h"
#include "model/progresssink.h"
#include "platform/cancelsource.h"

#include <functional>
#include <ostream>
#include <vector>

class CLink;

// What a command runs with: the open links of the ports it takes (none for
// a command that needs no controller), where its answer goes, where a long
// operation draws its progress and learns of an interrupt, and where the
// ports present on the machine are found. A command on several ports runs
// each controller's part with a context of its own, whose progress is that
// controller's row of the run's board.
//
// A command writes its answer to out. One that answers in one piece
// composes it first and writes it at the end, so that a command that fails
// half-way leaves no half an answer; one that streams (a poll a line)
// writes as it goes.
struct CommandContext {
    std::vector<CLink*> links;
    std::ostream& out;
    std::ostream* progressTerminal = nullptr; // stderr when it is a terminal
    platform::CancelSource* cancel = nullptr; // set by SIGINT, SIGTERM and SIGHUP
    std::function<std::vector<PresentPort>()> listPorts = ListPresentPorts;
    ProgressSink* progress = nullptr; // the row of a run on several ports
    // Where a command tells what happens to its line while it runs (monitor
    // --reconnect); nullptr for nowhere.
    std::ostream* err = nullptr;

    // The one controller of a command that takes one port.
    CLink& Link() const { return *links.front(); }
};
