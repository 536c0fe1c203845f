#pragma once

#include "commandcontext.h"

#include <string>

// `info`: the model and the Control Panel's parameters (infoformat.h).
std::string RunInfo(const CommandContext& context);

// `export-errors FILE`: the error history as one 95-character line. Returns
//   export written FILE      or, when the ring position names no ring cell,
//   export empty FILE        (the file is then empty)
// A file that cannot be created or written is CCliError (local).
std::string RunExportErrors(const CommandContext& context);

// `reset`: returns "reset sent"; a request that did not go out whole is
// CCliError (local), since no reply is awaited that could be missing.
std::string RunReset(const CommandContext& context);
