/*
 * Carries out info, export-errors and reset, and describes each of them to the command line. Each
 * Run function takes the link from its context, finishes its work with the controller and only
 * then writes to context.out, so a failure that throws leaves no result line behind. The
 * descriptors tie a name, its help text and its parsed arguments to the matching Run function
 * through MakeCommand and Done.
 */
#include "cli/servicecommands.h"

#include "cli/argumentvalue.h"
#include "cli/clierror.h"
#include "cli/infoformat.h"
#include "link/link.h"
#include "model/controlpanelsnapshot.h"
#include "model/errorlogexport.h"

// Text and JSON are formatted from the same complete snapshot, so the two forms cannot differ in
// what was read.
void RunInfo(const InfoArguments& arguments, const CommandContext& context)
{
    const ControlPanelSnapshot info = ReadControlPanel(context.Link());
    context.out << (arguments.json ? InfoJson(info) : InfoText(info));
}

void RunExportErrors(const ExportArguments& arguments, const CommandContext& context)
{
    const std::string& path = arguments.file;
    // Used by the two failing cases only; the successful ones name the path instead.
    std::string reason;
    // LeftEmpty is a success too: the command returns normally, and the second word of the output
    // tells a script which case it was. An outcome added to the enum needs its own case here, or
    // the function would return without a word.
    switch (ExportErrorLog(context.Link(), path, &reason)) {
    case ExportOutcome::Written: context.out << "export written " + path + "\n"; return;
    case ExportOutcome::LeftEmpty: context.out << "export empty " + path + "\n"; return;
    case ExportOutcome::CannotCreate:
        throw CCliError::Local("export-errors FILE: cannot create " + reason);
    case ExportOutcome::CannotWrite:
        throw CCliError::Local("export-errors FILE: cannot write " + reason);
    }
}

// Success means that the request went out whole, not that the controller has restarted.
void RunReset(const NoArguments&, const CommandContext& context)
{
    CLink& link = context.Link();
    if (!link.ResetController())
        throw CCliError::Local("reset: the request did not go out whole on " + link.PortName());
    context.out << "reset sent\n";
}

const CommandDescriptor& InfoCommand()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The other descriptors here work the same way.
    static const CommandDescriptor spec = MakeCommand<InfoArguments>({
        .name = "info",
        .arguments = "",
        .argumentCount = 0,
        .summary = "model and the Control Panel parameters, as stored and as shown",
        .options = {JsonOption(&InfoArguments::json)},
        .details =
            "Reads the model code (EEPROM 127) and the Control Panel's cells.\n"
            "\n"
            "Output:\n"
            "  model CODE NAME\n"
            "  max-current STORED SHOWN %\n"
            "  under-voltage STORED SHOWN Volts\n"
            "  over-voltage STORED SHOWN Volts\n"
            "  throttle-up STORED SHOWN\n"
            "  throttle-down STORED SHOWN\n"
            "  brake-current STORED SHOWN %\n"
            "  switch-byte VALUE\n"
            "  high-pedal-disable on|off\n"
            "  plug-brake on|off\n"
            "  high-pedal-disable-changeable yes|no\n"
            "STORED is the cell's content (a threshold's 16-bit count), SHOWN the value as\n"
            "the Control Panel shows it: a stored value above the model's range is shown at\n"
            "the range's end. An unknown model code is shown as UNKNOWN.\n"
            "\n"
            "  --json  one object: {\"model\":{\"code\":0,\"name\":\"ZL-100\"},\n"
            "          \"max-current\":{\"stored\":80,\"shown\":80,\"unit\":\"%\"}, ...,\n"
            "          \"switch-byte\":2,\"high-pedal-disable\":false,\"plug-brake\":true,\n"
            "          \"high-pedal-disable-changeable\":true}\n",
        .run = Done(RunInfo),
    });
    return spec;
}

const CommandDescriptor& ExportErrorsCommand()
{
    // The ring of cells 93 to 124 holds 32 bytes; as two digits each with 31 commas between them
    // they make 64 + 31 = 95 characters.
    static const CommandDescriptor spec = MakeCommand<ExportArguments>({
        .name = "export-errors",
        .arguments = "FILE",
        .argumentCount = 1,
        .summary = "save the error history to FILE",
        .details =
            "Saves the error history (EEPROM 93-124, newest first from the position in\n"
            "EEPROM 125) to FILE as one line of 32 hexadecimal bytes, \"10,01,08,...\",\n"
            "95 characters and no line end. FILE is checked before the controller is read;\n"
            "its old content is replaced only once the export is complete, and is kept when\n"
            "the controller stops answering.\n"
            "\n"
            "Output:\n"
            "  export written FILE\n"
            "  export empty FILE     the position names no ring cell: FILE is left empty\n",
        .read =
            [](ExportArguments& arguments, const std::vector<std::string>& words) {
                // Takes words[0] without a check of its own, so it relies on argumentCount = 1
                // being enforced before it runs.
                arguments.file = FileArgument("export-errors", words[0]);
            },
        .run = Done(RunExportErrors),
    });
    return spec;
}

// The empty NoArguments lets a command without options or operands use the same MakeCommand
// template, so no reader is given.
const CommandDescriptor& ResetCommand()
{
    static const CommandDescriptor spec = MakeCommand<NoArguments>({
        .name = "reset",
        .arguments = "",
        .argumentCount = 0,
        .summary = "reset the controller",
        .details = "Sends the reset request; the controller does not answer it.\n"
                   "\n"
                   "Output:\n"
                   "  reset sent\n",
        .run = Done(RunReset),
    });
    return spec;
}
