#include "run.h"

#include "clierror.h"
#include "commandcontext.h"
#include "helptext.h"
#include "invocation.h"
#include "link/zelexception.h"
#include "memorycommands.h"
#include "monitorcommand.h"
#include "portscommand.h"
#include "runlog.h"
#include "servicecommands.h"
#include "session.h"
#include "setcommand.h"
#include "throttlecommands.h"

#include <memory>

namespace {

void Execute(const Invocation& inv, const CommandContext& context)
{
    switch (*inv.command) {
    case Command::Info: return RunInfo(inv.Arguments<InfoArguments>(), context);
    case Command::GetEeprom:
    case Command::GetRam:
    case Command::GetFlash:
    case Command::SetEeprom:
    case Command::SetFlash:
        return RunMemoryCommand(*inv.command, inv.Arguments<MemoryArguments>(), context);
    case Command::Set: return RunSet(inv.Arguments<SetArguments>(), context);
    case Command::Throttle: return RunThrottle(inv.Arguments<ThrottleArguments>(), context);
    case Command::ThrottleWrite:
        return RunThrottleWrite(inv.Arguments<ThrottleWriteArguments>(), context);
    case Command::ExportErrors: return RunExportErrors(inv.Arguments<ExportArguments>(), context);
    case Command::Reset: return RunReset(context);
    case Command::Monitor: return RunMonitor(inv.Arguments<MonitorArguments>(), context);
    case Command::Ports: return RunPorts(inv.Arguments<PortsArguments>(), context);
    }
}

// The controllers a command works on, each opened in the order given; a
// port that does not open closes those opened before it.
class CSessions {
public:
    CSessions(const Invocation& inv, const RunEnvironment& environment)
    {
        if (GetCommand(*inv.command).ports == PortUse::None)
            return;
        m_log = std::make_unique<CRunLog>(inv.link, inv.ports);
        for (std::size_t i = 0; i < inv.ports.size(); ++i)
            m_sessions.push_back(std::make_unique<CSession>(inv.link, inv.ports[i], m_log->For(i),
                                                            environment.cancel));
    }
    ~CSessions() { Close(); }
    CSessions(const CSessions&) = delete;
    CSessions& operator=(const CSessions&) = delete;

    std::vector<CLink*> Links() const
    {
        std::vector<CLink*> links;
        for (const std::unique_ptr<CSession>& session : m_sessions)
            links.push_back(&session->Link());
        return links;
    }

    void Close()
    {
        for (const std::unique_ptr<CSession>& session : m_sessions)
            session->Close();
    }

private:
    // The log before the sessions that write to it, so it outlives them.
    std::unique_ptr<CRunLog> m_log;
    std::vector<std::unique_ptr<CSession>> m_sessions;
};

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
        CSessions sessions(invocation, environment);
        const CommandContext context{sessions.Links(), out, environment.progressTerminal,
                                     environment.cancel, environment.listPorts};
        Execute(invocation, context);
        sessions.Close();
        out << std::flush;
        return static_cast<int>(ExitCode::Done);
    } catch (const CCliError& e) {
        out << std::flush;
        err << "dynaskop-cli: " << e.what() << std::endl;
        return static_cast<int>(e.Code());
    } catch (const CCancelledException&) {
        out << std::flush;
        err << "dynaskop-cli: interrupted" << std::endl;
        return static_cast<int>(ExitCode::Interrupted);
    } catch (const CZelException&) {
        out << std::flush;
        // The desktop tool's own words, which scripts and people already know.
        err << "Motor controller is not responding" << std::endl;
        return static_cast<int>(ExitCode::NotResponding);
    }
}
