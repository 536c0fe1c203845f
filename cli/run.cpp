#include "run.h"

#include "clierror.h"
#include "commandcontext.h"
#include "helptext.h"
#include "invocation.h"
#include "link/zelexception.h"
#include "memorycommands.h"
#include "servicecommands.h"
#include "session.h"
#include "setcommand.h"
#include "throttlecommands.h"

namespace {

std::string Execute(const CommandContext& context)
{
    switch (*context.invocation.command) {
    case Command::Info: return RunInfo(context);
    case Command::GetEeprom:
    case Command::GetRam:
    case Command::GetFlash:
    case Command::SetEeprom:
    case Command::SetFlash: return RunMemoryCommand(context);
    case Command::Set: return RunSet(context.link, context.invocation.set);
    case Command::Throttle: return RunThrottle(context);
    case Command::ThrottleWrite: return RunThrottleWrite(context);
    case Command::ExportErrors: return RunExportErrors(context);
    case Command::Reset: return RunReset(context);
    }
    return {};
}

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const RunEnvironment& environment)
{
    try {
        const Invocation invocation = ParseInvocation(args);
        if (invocation.help) {
            out << (invocation.command ? CommandHelp(*invocation.command) : ToolHelp())
                << std::flush;
            return static_cast<int>(ExitCode::Done);
        }
        CSession session(invocation.link);
        const CommandContext context{session.Link(), invocation, environment.progressTerminal,
                                     environment.interrupted};
        const std::string output = Execute(context);
        session.Close();
        out << output << std::flush;
        return static_cast<int>(ExitCode::Done);
    } catch (const CCliError& e) {
        err << "dynaskop-cli: " << e.what() << std::endl;
        return static_cast<int>(e.Code());
    } catch (const CZelException&) {
        // The desktop tool's own words, which scripts and people already know.
        err << "Motor controller is not responding" << std::endl;
        return static_cast<int>(ExitCode::NotResponding);
    }
}
