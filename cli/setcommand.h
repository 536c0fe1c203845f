#pragma once

#include "cli/commandcontext.h"
#include "cli/commanddescriptor.h"
#include "cli/setrequest.h"

// set NAME VALUE
struct SetArguments {
    SetRequest request;
};

const CommandDescriptor& SetCommand();

// `set NAME VALUE`, the Control Panel's Set for one parameter: reads what it
// needs (the model for a threshold, the other threshold, the option byte
// for High Pedal Disable), refuses with CCliError (usage) before any write
// what the model or the other threshold does not allow, then writes only
// the cells whose content changes. Writes
//
//   PARAMETER STORED SHOWN [UNIT]     or   SWITCH on|off
//   written CELL...                   or   written none
void RunSet(const SetArguments& arguments, const CommandContext& context);
