#pragma once

#include "cli/runenvironment.h"

#include <ostream>
#include <string>
#include <vector>

// The whole of dynaskop-cli but for the process: reads the command line
// (args without the program name), checks it, opens the controller only
// for a command that passed, runs it, prints its result on out and any
// message on err, and returns the exit status (exitcode.h).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const RunEnvironment& environment = {});
