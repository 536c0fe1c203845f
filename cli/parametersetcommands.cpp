/*
 * Saves a controller's parameter set to a JSON file, compares a controller with such a file, and
 * writes a file's values back. The commands read the controller into a ParameterSet, hand it to
 * the model's compare, plan and restore functions, and print the text that the format functions
 * return. Diff and restore both read through ReadController, so they see the controller in the
 * same way. Errors leave as exceptions, while a difference that was found or remains is told by
 * the returned ExitCode.
 */
#include "parametersetcommands.h"

#include "clierror.h"
#include "link/zelexception.h"
#include "model/parametersetfile.h"
#include "model/replacingfile.h"
#include "parametersetformat.h"
#include "tableprogress.h"

namespace {

// The controller as the file is compared with it: the table only when the
// file has one to compare with.
ParameterSet ReadController(const CommandContext& context, const ParameterSet& file, bool noTable)
{
    const bool withTable = file.table && !noTable;
    TableProgress progress(context, "Reading throttle table");
    ParameterSet controller = ReadParameterSet(context.Link(), withTable, &progress);
    // Only a table read has a bar to complete.
    if (withTable)
        progress.Finish();
    return controller;
}

} // namespace

void RunBackup(const BackupArguments& arguments, const CommandContext& context)
{
    ReplacingFile file;
    std::string reason;
    // Opened before the long table read, so that a bad path is reported before the user has waited
    // for it.
    if (!file.Open(arguments.file, &reason))
        throw CCliError::Local("backup FILE: cannot create " + reason);
    TableProgress progress(context, "Reading throttle table");
    const ParameterSet set = ReadParameterSet(context.Link(), true, &progress);
    progress.Finish();
    const std::string text = ParameterSetToJson(set);
    if (!file.Commit(text, &reason))
        throw CCliError::Local("backup FILE: cannot write " + reason);
    context.out << BackupText(set, arguments.file);
    // A controller may hold a value its own model row does not allow (a
    // rate above 15, written by another tool): the file records it as it
    // is, and says now, rather than at the restore, that it will be refused.
    const ParameterSetParse check = ParameterSetFromJson(text);
    // This is only a warning: the file is already committed by now, and the command still ends as
    // done.
    if (!check.set)
        context.out << "warning " + check.error + ": restore will refuse this file\n";
}

ExitCode RunDiff(const DiffArguments& arguments, const CommandContext& context)
{
    const ParameterSet& file = arguments.set;
    const ParameterSet controller = ReadController(context, file, arguments.noTable);
    const std::vector<Difference> differences = CompareParameterSets(controller, file);
    // False for a file that holds no table, since nothing was left out then; true only when the
    // file has one and the controller's was not read.
    const bool tableNotCompared = file.table && !controller.table;
    context.out << (arguments.json
                        ? DifferencesJson(controller, file, differences, tableNotCompared)
                        : DifferencesText(controller, file, differences, tableNotCompared));
    // An empty list alone does not mean equal. Two sets with the same settings but different model
    // codes still end as Differs.
    return differences.empty() && controller.modelCode == file.modelCode ? ExitCode::Done
                                                                         : ExitCode::Differs;
}

ExitCode RunRestore(const RestoreArguments& arguments, const CommandContext& context)
{
    const ParameterSet& file = arguments.set;
    const ParameterSet controller = ReadController(context, file, arguments.noTable);
    const RestorePlan plan = PlanRestore(controller, file, arguments.forceModel);
    // Tested before the dry run, so --dry-run on a refused plan is an error too and prints no
    // plan.
    if (plan.Refused())
        throw CCliError::Usage(
            "restore FILE: " + plan.refusal +
            (plan.modelMismatch ? " (--force-model restores it all the same)" : ""));
    if (arguments.dryRun) {
        context.out << PlanText(plan, controller, file);
        // Done even when the plan holds writes; unlike diff, a dry run does not tell of
        // differences in its status.
        return ExitCode::Done;
    }

    // Declared outside the block so that it outlives the progress object, which must be gone
    // before the report is printed.
    RestoreReport report;
    {
        TableProgress progress(context, "Writing throttle table");
        report = Restore(context.Link(), controller, plan, file, &progress);
        if (plan.writeTable && report.tableComplete)
            progress.Finish();
    }
    // Printed before the outcome is looked at, because the throws below would otherwise lose the
    // list of what was already written.
    context.out << ReportText(report, plan);
    switch (report.outcome) {
    case RestoreOutcome::Done: break;
    case RestoreOutcome::NotResponding: throw CZelException();
    case RestoreOutcome::Cancelled:
        throw CCliError(ExitCode::Interrupted, "interrupted: the restore is incomplete");
    }
    // Reached only with RestoreOutcome::Done, as the other two outcomes throw.
    return report.remaining.empty() ? ExitCode::Done : ExitCode::Differs;
}
