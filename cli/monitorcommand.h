#pragma once

#include "commandarguments.h"
#include "commandcontext.h"

// monitor: polls the gauges at the interval and prints a line a poll as it
// goes, until the poll count is reached or the run is interrupted (which
// ends the wait or the transaction at once and exits 130, the monitor log
// complete up to the last poll). A controller that stops answering ends it
// as every command does.
void RunMonitor(const MonitorArguments& arguments, const CommandContext& context);
