#pragma once

#include "cli/commandcontext.h"
#include "cli/exitcode.h"

#include <functional>
#include <string>

// How one controller's part of a command on several ports ended: its exit
// status, and its OUTCOME and count columns in the table.
struct PortEnd {
    ExitCode code = ExitCode::Done;
    std::string outcome; // "upgrade successful"
    std::string count;   // the command's own column: words written, differences
};

// A command's work on one controller, given a context of its own: that
// controller's link alone, its row of the progress board as progress, and
// an out whose lines follow the table as "PORT: LINE". A part that throws
// (a silent controller, an interrupt, a refusal) ends with that failure's
// exit status, and its message is the port's last line.
//
// Threads: the parts run at the same time, each on its port's own thread;
// a part touches its own context and reads only what no part changes (the
// command's arguments).
using PortPart = std::function<PortEnd(const CommandContext& own)>;

// Runs part on every link of the context at once, each on its own thread
// with its own row of one progress board on the terminal, then writes one
// table,
//   PORT  OUTCOME  COUNT  SECONDS   one line a port, in the order given
// with countHeading over the count column, followed by each port's lines.
// Returns Done when every part was done, otherwise the exit status of the
// first port that was not.
ExitCode RunOnEveryPort(const CommandContext& context, const std::string& countHeading,
                        const PortPart& part);
