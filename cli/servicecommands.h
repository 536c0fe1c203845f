#pragma once

#include "cli/commandcontext.h"
#include "cli/commanddescriptor.h"

#include <string>

// info [--json]
struct InfoArguments {
    bool json = false;
};

// export-errors FILE
struct ExportArguments {
    std::string file;
};

// reset
struct NoArguments {};

const CommandDescriptor& InfoCommand();
const CommandDescriptor& ExportErrorsCommand();
const CommandDescriptor& ResetCommand();

// `info`: the model and the Control Panel's parameters (infoformat.h).
void RunInfo(const InfoArguments& arguments, const CommandContext& context);

// `export-errors FILE`: the error history as one 95-character line. Writes
//   export written FILE      or, when the ring position names no ring cell,
//   export empty FILE        (the file is then empty)
// A file that cannot be created or written is CCliError (local).
void RunExportErrors(const ExportArguments& arguments, const CommandContext& context);

// `reset`: writes "reset sent"; a request that did not go out whole is
// CCliError (local), since no reply is awaited that could be missing.
void RunReset(const NoArguments& arguments, const CommandContext& context);
