#pragma once

#include "cli/commandcontext.h"
#include "cli/commanddescriptor.h"
#include "cli/exitcode.h"

#include <string>

// upgrade FILE [--no-backup]; the file is read once and checked before any
// port is opened, and every controller gets these same bytes.
struct UpgradeArguments {
    std::string file;
    std::string content;
    bool noBackup = false;
};

// check-hex FILE
struct CheckHexArguments {
    std::string file;
};

const CommandDescriptor& UpgradeCommand();
const CommandDescriptor& CheckHexCommand();

// `check-hex FILE`: the upgrade's check of the file alone. Writes
//   FILE: verified: N words, FLASH 0xAAAA-0xBBBB
//   FILE: refused: line N: ERROR - ...     (exit status 2)
// A file that cannot be read is CCliError (usage).
ExitCode RunCheckHex(const CheckHexArguments& arguments, const CommandContext& context);

// `upgrade FILE`: the firmware upgrade on every controller of the run at
// once, one thread and one link each. With one port its notes and its end
// are printed as they come, a failure as CCliError with its exit status;
// with several, a table of how each ended, and the exit status of the
// first that failed.
ExitCode RunUpgradeCommand(const UpgradeArguments& arguments, const CommandContext& context);
