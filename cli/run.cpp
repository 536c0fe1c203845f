#include "cli/run.h"

#include "cli/clierror.h"
#include "cli/commandcontext.h"
#include "cli/helptext.h"
#include "cli/invocation.h"
#include "cli/runlog.h"
#include "cli/session.h"
#include "link/adapteridentity.h"
#include "link/zelexception.h"
#include "model/messagetext.h"
#include "platform/programinfo.h"

#include <memory>

namespace {

// The controllers a command works on, each opened in the order given; a
// port that does not open closes those opened before it.
class CSessions {
public:
    CSessions(const Invocation& inv, const RunEnvironment& environment, std::ostream& err)
    {
        if (inv.command->ports == PortUse::None)
            return;
        m_log = std::make_unique<CRunLog>(inv.link, inv.ports, err);
        for (std::size_t i = 0; i < inv.ports.size(); ++i)
            m_sessions.push_back(std::make_unique<CSession>(inv.link, inv.ports[i], m_log->For(i),
                                                            environment.cancel));
    }
    ~CSessions() { Close(); }
    CSessions(const CSessions&) = delete;
    CSessions& operator=(const CSessions&) = delete;

    // The pointers are borrowed: the sessions own the links, so the list must not be used after
    // this object is gone. The order is that of inv.ports.
    std::vector<CLink*> Links() const
    {
        std::vector<CLink*> links;
        for (const std::unique_ptr<CSession>& session : m_sessions)
            links.push_back(&session->Link());
        return links;
    }

    // A run that failed because a line went away says so, for the first
    // such port, and ends as a local failure. What the command said of how
    // far it got (an upgrade's "upgrade again to finish") follows.
    void ThrowIfUnplugged(const std::string& commandSaid = "") const
    {
        for (const std::unique_ptr<CSession>& session : m_sessions)
            if (session->Unplugged())
                throw CCliError::Local(UnpluggedText(session->Link().PortName()) +
                                       (commandSaid.empty() ? "" : ": " + commandSaid));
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
        if (invocation.version) {
            out << platform::VersionText("dynaskop-cli") << std::flush;
            return static_cast<int>(ExitCode::Done);
        }
        if (invocation.help) {
            out << (invocation.command ? CommandHelp(*invocation.command) : ToolHelp())
                << std::flush;
            return static_cast<int>(ExitCode::Done);
        }
        CSessions sessions(invocation, environment, err);
        const CommandContext context{sessions.Links(),
                                     out,
                                     environment.progressTerminal,
                                     environment.cancel,
                                     environment.listPorts,
                                     nullptr,
                                     &err};
        // The commands that end in more than done or failed return their
        // status; the others are done when they return.
        ExitCode code = ExitCode::Done;
        try {
            code = invocation.command->run(invocation.arguments, context);
        } catch (const CCliError& e) {
            sessions.ThrowIfUnplugged(e.what());
            throw;
        } catch (...) {
            sessions.ThrowIfUnplugged();
            throw;
        }
        sessions.Close();
        out << std::flush;
        return static_cast<int>(code);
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
        err << kNotResponding << std::endl;
        return static_cast<int>(ExitCode::NotResponding);
    }
}
