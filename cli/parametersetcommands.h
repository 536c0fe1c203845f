#pragma once

#include "cli/commandcontext.h"
#include "cli/commanddescriptor.h"
#include "cli/exitcode.h"
#include "model/parameterset.h"

#include <string>

// backup FILE
struct BackupArguments {
    std::string file;
};

// diff FILE [--no-table] [--json]; the file is read and checked before any
// port is opened.
struct DiffArguments {
    std::string file;
    ParameterSet set;
    bool noTable = false;
    bool json = false;
};

// restore FILE [--dry-run] [--force-model] [--no-table]
struct RestoreArguments {
    std::string file;
    ParameterSet set;
    bool noTable = false;
    bool dryRun = false;
    bool forceModel = false;
};

const CommandDescriptor& BackupCommand();
const CommandDescriptor& DiffCommand();
const CommandDescriptor& RestoreCommand();

// `backup FILE`: checks that FILE can be written, reads the controller with
// its throttle table, and replaces FILE's content with the set in one step;
// a read that fails leaves FILE as it was. See parametersetformat.h for
// what each prints.
void RunBackup(const BackupArguments& arguments, const CommandContext& context);

// `diff FILE`: reads the controller (the table only when the file holds one
// and --no-table is not given) and compares. Done when equal, Differs when
// not, the models included. With several ports, every controller at once
// and one table (cli/everyport.h); --json takes one port.
ExitCode RunDiff(const DiffArguments& arguments, const CommandContext& context);

// `restore FILE`: reads and compares as diff does, plans (a refused plan is
// a usage error before any write), and with --dry-run prints the plan;
// otherwise writes it and prints the report. Done when nothing differs
// afterwards, Differs when something still does (a skipped setting); a
// restore that broke off prints what it did and then ends as a silent
// controller or an interrupt ends. With several ports, every controller at
// once and one table (cli/everyport.h).
ExitCode RunRestore(const RestoreArguments& arguments, const CommandContext& context);
