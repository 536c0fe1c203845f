/*
 * Runs three short commands over the context's link, each making one call that does the work and
 * then writing its result to context.out.
 */
#include "servicecommands.h"

#include "clierror.h"
#include "infoformat.h"
#include "link/link.h"
#include "model/controlpanelsnapshot.h"
#include "model/errorlogexport.h"

void RunInfo(const InfoArguments& arguments, const CommandContext& context)
{
    // The whole snapshot is read before anything is written, so an exception during the read
    // leaves no partial output.
    const ControlPanelSnapshot info = ReadControlPanel(context.Link());
    context.out << (arguments.json ? InfoJson(info) : InfoText(info));
}

void RunExportErrors(const ExportArguments& arguments, const CommandContext& context)
{
    const std::string& path = arguments.file;
    // Handed to ExportErrorLog for the failure text; the two outcomes that end normally print the
    // path instead.
    std::string reason;
    switch (ExportErrorLog(context.Link(), path, &reason)) {
    case ExportOutcome::Written: context.out << "export written " + path + "\n"; return;
    case ExportOutcome::LeftEmpty: context.out << "export empty " + path + "\n"; return;
    case ExportOutcome::CannotCreate:
        throw CCliError::Local("export-errors FILE: cannot create " + reason);
    case ExportOutcome::CannotWrite:
        throw CCliError::Local("export-errors FILE: cannot write " + reason);
    }
}

void RunReset(const CommandContext& context)
{
    CLink& link = context.Link();
    if (!link.ResetController())
        throw CCliError::Local("reset: the request did not go out whole on " + link.PortName());
    context.out << "reset sent\n";
}
