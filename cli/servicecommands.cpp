#include "servicecommands.h"

#include "clierror.h"
#include "controllerinfo.h"
#include "infoformat.h"
#include "link/link.h"
#include "model/errorlogexport.h"

std::string RunInfo(const CommandContext& context)
{
    const ControllerInfo info = ReadControllerInfo(context.link);
    return context.invocation.json ? InfoJson(info) : InfoText(info);
}

std::string RunExportErrors(const CommandContext& context)
{
    const std::string& path = context.invocation.file;
    std::string reason;
    switch (ExportErrorLog(context.link, path, &reason)) {
    case ExportOutcome::Written: return "export written " + path + "\n";
    case ExportOutcome::LeftEmpty: return "export empty " + path + "\n";
    case ExportOutcome::CannotCreate:
        throw CCliError::Local("export-errors FILE: cannot create " + reason);
    case ExportOutcome::CannotWrite:
        throw CCliError::Local("export-errors FILE: cannot write " + reason);
    }
    return {};
}

std::string RunReset(const CommandContext& context)
{
    if (!context.link.ResetController())
        throw CCliError::Local("reset: the request did not go out whole on " +
                               context.link.Port().GetPortName());
    return "reset sent\n";
}
