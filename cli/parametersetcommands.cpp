/*
 * Saves a controller's settings to a file, compares them with one, and writes the differences
 * back. Diff and restore share their first half: the file is parsed in the read step, and
 * ReadController then fetches the controller's side. Each has a function for one controller that
 * writes to its context and returns a SetEnd; the Run functions call it directly for one link, or
 * through RunOnEveryPort for several. Backup works on one controller and opens its target file
 * before reading, so that a bad path is found before the long transfer.
 */
#include "cli/parametersetcommands.h"

#include "cli/argumentvalue.h"
#include "cli/clierror.h"
#include "cli/everyport.h"
#include "cli/parametersetformat.h"
#include "cli/tableprogress.h"
#include "link/link.h"
#include "link/zelexception.h"
#include "model/parametersetfile.h"
#include "model/replacingfile.h"

namespace {

// The controller as the file is compared with it: the table only when the
// file has one to compare with.
ParameterSet ReadController(const CommandContext& context, const ParameterSet& file, bool noTable)
{
    // The table is read only when the file has one and --no-table is not given. Otherwise the
    // controller's table stays empty, which is how the later steps know that it was not compared.
    const bool withTable = file.table && !noTable;
    TableProgress progress(context, "Reading throttle table");
    ParameterSet controller = ReadParameterSet(context.Link(), withTable, &progress);
    // Finished only when a table was read; an exception from the reading skips this and leaves the
    // progress unfinished.
    if (withTable)
        progress.Finish();
    return controller;
}

// How one controller's diff or restore ended: its exit status and its
// count, the differences found or the items written.
struct SetEnd {
    // Done only when nothing differs, or when a dry run made its plan.
    ExitCode code;
    std::size_t count;
};

// One controller's diff, written to the context's out.
SetEnd DiffController(const DiffArguments& arguments, const CommandContext& context)
{
    const ParameterSet& file = arguments.set;
    const ParameterSet controller = ReadController(context, file, arguments.noTable);
    const std::vector<Difference> differences = CompareParameterSets(controller, file);
    // True when the file has a table that --no-table kept from being compared. A file without a
    // table gives false, as there was nothing to leave out.
    const bool tableNotCompared = file.table && !controller.table;
    context.out << (arguments.json
                        ? DifferencesJson(controller, file, differences, tableNotCompared)
                        : DifferencesText(controller, file, differences, tableNotCompared));
    // The model is not among the differences, so it is compared separately. Two controllers of
    // different models with equal values give Differs with a count of 0.
    const bool equal = differences.empty() && controller.modelCode == file.modelCode;
    return {equal ? ExitCode::Done : ExitCode::Differs, differences.size()};
}

// One controller's restore, written to the context's out.
SetEnd RestoreController(const RestoreArguments& arguments, const CommandContext& context)
{
    const ParameterSet& file = arguments.set;
    const ParameterSet controller = ReadController(context, file, arguments.noTable);
    // The plan is made from values just read and before any write, so a refusal below leaves the
    // controller as it was.
    const RestorePlan plan = PlanRestore(controller, file, arguments.forceModel);
    // The hint at --force-model is added only for a model mismatch, since the option does not help
    // against a value out of range.
    if (plan.Refused())
        throw CCliError::Usage(
            "restore FILE: " + plan.refusal +
            (plan.modelMismatch ? " (--force-model restores it all the same)" : ""));
    // The controller has been read by now, but nothing written. The status is Done even when the
    // plan holds writes, and the count is 0 because it counts writes made, not writes planned.
    if (arguments.dryRun) {
        context.out << PlanText(plan, controller, file);
        return {ExitCode::Done, 0};
    }

    // Declared outside the block so that it outlives the progress display, which is gone before
    // the report is written.
    RestoreReport report;
    {
        TableProgress progress(context, "Writing throttle table");
        report = Restore(context.Link(), controller, plan, file, &progress);
        // A table that was interrupted or not planned must not be shown as finished.
        if (plan.writeTable && report.tableComplete)
            progress.Finish();
    }
    // Printed before the outcome is looked at: a restore that broke off has already changed some
    // cells, and the exceptions below would otherwise leave without saying which.
    context.out << ReportText(report, plan);
    // A broken-off restore is turned into an exception here, so the return below is reached only
    // after a complete run.
    switch (report.outcome) {
    case RestoreOutcome::Done: break;
    case RestoreOutcome::NotResponding: throw CZelException();
    case RestoreOutcome::Cancelled:
        throw CCliError(ExitCode::Interrupted, "interrupted: the restore is incomplete");
    }
    // The status depends on what still differs after the final reading, not on how much was
    // written; a restore with nothing to write ends as Done with a count of 0.
    return {report.remaining.empty() ? ExitCode::Done : ExitCode::Differs, report.written.size()};
}

} // namespace

void RunBackup(const BackupArguments& arguments, const CommandContext& context)
{
    // Open comes before the reading and Commit after it. If the controller stops answering in
    // between, the exception leaves without a Commit and the old content of the file stays.
    ReplacingFile file;
    std::string reason;
    if (!file.Open(arguments.file, &reason))
        throw CCliError::Local("backup FILE: cannot create " + reason);
    TableProgress progress(context, "Reading throttle table");
    const ParameterSet set = ReadParameterSet(context.Link(), true, &progress);
    progress.Finish();
    // Kept in a variable because the same text is used twice: once for the file and once for the
    // check below, which thereby judges exactly what was saved.
    const std::string text = ParameterSetToJson(set);
    if (!file.Commit(text, &reason))
        throw CCliError::Local("backup FILE: cannot write " + reason);
    context.out << BackupText(set, arguments.file);
    // A controller may hold a value its own model row does not allow (a
    // rate above 15, written by another tool): the file records it as it
    // is, and says now, rather than at the restore, that it will be refused.
    const ParameterSetParse check = ParameterSetFromJson(text);
    // This runs the parser that restore will use. A failed check only adds the warning; the backup
    // is written by then and still counts as done.
    if (!check.set)
        context.out << "warning " + check.error + ": restore will refuse this file\n";
}

ExitCode RunDiff(const DiffArguments& arguments, const CommandContext& context)
{
    // With one link the output goes straight to the context and exceptions reach the caller, with
    // no table of ports around them.
    if (context.links.size() == 1)
        return DiffController(arguments, context).code;
    // One JSON answer stands for one controller.
    if (arguments.json)
        throw CCliError::Usage("diff --json works on one controller: --port '" +
                               context.links[1]->PortName() + "' is one too many");
    // The function is called with a context of its own for each controller, and since they are
    // worked on at once it may only read the shared arguments. The status stays in the result so
    // that the overall exit code can be drawn from it.
    return RunOnEveryPort(context, "DIFFERENCES", [&](const CommandContext& own) {
        const SetEnd end = DiffController(arguments, own);
        return PortEnd{end.code, end.code == ExitCode::Done ? "equal" : "differs",
                       std::to_string(end.count)};
    });
}

ExitCode RunRestore(const RestoreArguments& arguments, const CommandContext& context)
{
    // The same split as in RunDiff, but there is no JSON form to refuse for several ports.
    if (context.links.size() == 1)
        return RestoreController(arguments, context).code;
    return RunOnEveryPort(context, "WRITTEN", [&](const CommandContext& own) {
        const SetEnd end = RestoreController(arguments, own);
        // The dry run has to be tested first: it also ends with Done and would otherwise be
        // reported as restored.
        const char* outcome = arguments.dryRun             ? "nothing written (--dry-run)"
                              : end.code == ExitCode::Done ? "restored"
                                                           : "still differs";
        return PortEnd{end.code, outcome, std::to_string(end.count)};
    });
}

namespace {

// A parameter-set file, read and checked in full: a file that will be
// refused is refused before any port is opened.
void ReadSetFile(const std::string& command, const std::string& path, std::string& file,
                 ParameterSet& set)
{
    // FileArgument checks the path before it is opened. The parse result then holds either a set
    // or an error text, and an error ends the command as a usage error.
    ParameterSetParse parse = ReadParameterSetFile(FileArgument(command, path));
    if (!parse.set)
        throw CCliError::Usage(command + " FILE: " + parse.error);
    // Reached only with a valid set, so the arguments are never left half filled. The set is moved
    // out, which spares a copy of the table; parse is not used again.
    file = path;
    set = std::move(*parse.set);
}

} // namespace

const CommandDescriptor& BackupCommand()
{
    // RunBackup returns nothing, so Done wraps it to supply the status. RunDiff and RunRestore
    // choose their own exit code and are given as they are.
    static const CommandDescriptor spec = MakeCommand<BackupArguments>({
        .name = "backup",
        .arguments = "FILE",
        .argumentCount = 1,
        .summary = "save the controller's settings and throttle table to FILE",
        .details =
            "Saves the controller's settings to FILE as a parameter set: the model, the six\n"
            "Control Panel parameters, the switch byte, the throttle sensor type and the\n"
            "256-entry throttle table with its curve, in JSON (see the README). FILE is\n"
            "checked before the controller is read, and replaced whole once the reading is\n"
            "complete; it keeps its old content when the controller stops answering.\n"
            "\n"
            "Output:\n"
            "  backup written FILE\n"
            "  model CODE NAME\n"
            "  curve NAME\n"
            "  warning FIELD: WHY: restore will refuse this file   the controller holds a\n"
            "                 value outside its model's range; the file records it as is\n",
        .read =
            [](BackupArguments& arguments, const std::vector<std::string>& words) {
                // Only the path is checked at this stage; the file itself is opened in RunBackup.
                arguments.file = FileArgument("backup", words[0]);
            },
        .run = Done(RunBackup),
    });
    return spec;
}

const CommandDescriptor& DiffCommand()
{
    // Ports is set to Several here and for restore, which is what lets more than one link reach
    // their Run functions; backup leaves it at its default, as one FILE holds one controller.
    static const CommandDescriptor spec = MakeCommand<DiffArguments>({
        .name = "diff",
        .arguments = "FILE",
        .argumentCount = 1,
        .summary = "compare the controller with a saved FILE",
        .ports = PortUse::Several,
        .options = {NoTableOption(&DiffArguments::noTable), JsonOption(&DiffArguments::json)},
        .details =
            "Compares the controller with the parameter set in FILE. FILE is read and\n"
            "checked in full before the port is opened. The throttle table is read only\n"
            "when FILE holds one.\n"
            "\n"
            "  --no-table  do not read or compare the table\n"
            "\n"
            "Output:\n"
            "  model differs: controller CODE NAME, file CODE NAME   when they do\n"
            "  differs WHAT: controller VALUE, file VALUE           one a difference, in\n"
            "                                                       the Control Panel's units\n"
            "  no differences\n"
            "  table not compared (--no-table)\n"
            "With several --port, each controller is compared at once, one progress line\n"
            "each on stderr, then a table on stdout:\n"
            "  PORT  OUTCOME  DIFFERENCES  SECONDS   one line a port (equal, differs, or\n"
            "                                        why it failed), then PORT: LINE for\n"
            "                                        each line above\n"
            "Exit status 0 when equal, 4 when they differ; with several, 0 only when every\n"
            "controller is equal, otherwise that of the first that was not. --json takes\n"
            "one --port.\n"
            "  --json  {\"equal\":false,\"model\":{\"controller\":{...},\"file\":{...}},\n"
            "          \"differences\":[{\"what\":...,\"controller\":...,\"file\":...}],\n"
            "          \"table_compared\":true}\n",
        .read =
            [](DiffArguments& arguments, const std::vector<std::string>& words) {
                // The parsed set travels in the arguments, so the file is read once even when
                // several controllers are compared with it.
                ReadSetFile("diff", words[0], arguments.file, arguments.set);
            },
        .run = RunDiff,
    });
    return spec;
}

const CommandDescriptor& RestoreCommand()
{
    static const CommandDescriptor spec = MakeCommand<RestoreArguments>({
        .name = "restore",
        .arguments = "FILE",
        .argumentCount = 1,
        .summary = "make the controller equal to a saved FILE, writing only what differs",
        .ports = PortUse::Several,
        .options = {Switch("--dry-run", "restore: print the writes it would make, write nothing",
                           &RestoreArguments::dryRun),
                    Switch("--force-model",
                           "restore: take a file of another model, if its values fit",
                           &RestoreArguments::forceModel),
                    NoTableOption(&RestoreArguments::noTable)},
        .details =
            "Makes the controller equal to the parameter set in FILE: reads and compares as\n"
            "diff does, then writes only the cells that differ, in the Control Panel's order\n"
            "(the two thresholds in the order that never shows the under voltage above the\n"
            "over voltage), then the sensor type, then the differing throttle table entries,\n"
            "each verified by read-back; then reads the controller again and compares. A\n"
            "file of another model, or with a value outside the controller's own ranges, is\n"
            "refused before any write (exit 2). Settings the controller does not let change\n"
            "(bit 0 of EEPROM 23 clear) are skipped.\n"
            "\n"
            "  --dry-run      print the writes, send nothing but the reads\n"
            "  --no-table     do not read, compare or write the table\n"
            "  --force-model  take a file of another model when every value fits this one's\n"
            "\n"
            "Output:\n"
            "  written WHAT          one an item written\n"
            "  not written WHAT      when the controller stopped answering or the restore was\n"
            "                        interrupted\n"
            "  skipped WHAT: this controller does not let it change\n"
            "  no differences remain, or: differs WHAT: controller VALUE, file VALUE\n"
            "  --dry-run: would write WHAT: eeprom CELL VALUE, would write Throttle Table:\n"
            "             COUNT flash words (CURVE -> CURVE), or: nothing to write\n"
            "With several --port, each controller is restored at once, one progress line\n"
            "each on stderr, then a table on stdout:\n"
            "  PORT  OUTCOME  WRITTEN  SECONDS   one line a port (restored, still differs,\n"
            "                                    nothing written (--dry-run), or why it\n"
            "                                    failed), then PORT: LINE for each line above\n"
            "Exit status 0 when nothing differs afterwards, 4 when something still does;\n"
            "with several, 0 only when every controller ended so, otherwise that of the\n"
            "first that did not (1 no answer, 2 refused, 4 differs, 130 interrupted).\n",
        .read =
            [](RestoreArguments& arguments, const std::vector<std::string>& words) {
                // As for diff, a file that does not parse ends the command here. Whether its
                // values suit the connected controller can only be told later, by PlanRestore.
                ReadSetFile("restore", words[0], arguments.file, arguments.set);
            },
        .run = RunRestore,
    });
    return spec;
}
