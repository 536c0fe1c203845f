#include "cli/session.h"

#include "cli/clierror.h"
#include "link/lineform.h"
#include "link/networkport.h"
#include "link/portname.h"

CSession::CSession(const LinkOptions& options, const std::string& port, CLog& log,
                   platform::CancelSource* cancel)
    : m_link(log)
{
    // A path is quoted, as it may hold blanks; a COM name shows its device,
    // and a network port's URL stands as it is.
    const std::string named = PortWithDevice(port);
    const std::string device = named == port && !IsNetworkPortName(port) ? "'" + port + "'" : named;
    // 8N1 without flow control unless told otherwise, which is what the
    // controller speaks.
    const LineSettings line = options.Line();
    // Set first, so that a stop signal also ends a connection being made.
    m_link.SetCancelSource(cancel);
    // An adapter pulled out ends the run at once: every wait of the link
    // ends, so the transaction under way fails without its retries and
    // nothing more is sent.
    m_link.SetLineLostHandler([this] { m_link.SignalShutdown(); });
    const LinkOpenOutcome outcome = m_link.Open(port, line);
    if (cancel != nullptr && cancel->IsCancelled())
        throw CCancelledException();
    if (!outcome.Opened())
        throw CCliError::Local("cannot open port " + device + ": " + outcome.Reason());
    if (outcome.settingsRefused) {
        m_link.Close();
        // The rate alone, as it was asked for, when nothing else was.
        LineSettings rateOnly;
        rateOnly.baudRate = line.baudRate;
        if (line == rateOnly)
            throw CCliError::Usage("--baud: " + device + " does not take " +
                                   std::to_string(options.baudRate) + " baud");
        throw CCliError::Usage("--line, --handshake: " + device + " does not take " +
                               LineShortForm(line) + " with handshake " +
                               kHandshakeNames[HandshakeOf(line)]);
    }
    m_link.SetRetries(options.retries);
    m_link.SetRetryDelay(options.retryDelayMs);
    m_link.SetWriteDelay(options.writeDelayMs);
    m_link.SetResetDelay(options.resetDelayMs);
}

CSession::~CSession()
{
    Close();
}

void CSession::Close()
{
    m_link.Close();
}
