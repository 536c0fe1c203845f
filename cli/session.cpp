#include "session.h"

#include "clierror.h"

#include <cerrno>
#include <cstring>

CSession::CSession(const LinkOptions& options)
    : m_log(options.logPath.empty() ? 0 : options.logLevel, true), m_link(m_log)
{
    if (!options.logPath.empty() && !m_log.Open(options.logPath))
        throw CCliError::Local("--log: cannot open '" + options.logPath + "'");

    CSerialPort& port = m_link.Port();
    port.SetPortName(options.port);
    const std::string path = DevicePathFor(options.port);
    const std::string device =
        path == options.port ? "'" + path + "'" : options.port + " (" + path + ")";
    errno = 0;
    if (!port.Open()) {
        const int error = errno;
        throw CCliError::Local("cannot open port " + device +
                               (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    }
    // A line whose state cannot be read keeps the defaults, 8N1 without
    // flow control, which is what the controller speaks.
    LineSettings line;
    port.GetLineSettings(line);
    line.baudRate = options.baudRate;
    if (!port.SetLineSettings(line))
        throw CCliError::Usage("--baud: " + device + " does not take " +
                               std::to_string(options.baudRate) + " baud");

    m_link.SetRetries(options.retries);
    m_link.SetRetryDelay(options.retryDelayMs);
    m_link.SetWriteDelay(options.writeDelayMs);
    m_link.SetResetDelay(options.resetDelayMs);
    if (!m_link.StartReader())
        throw CCliError::Local("cannot start the reader thread for " + device);
}

CSession::~CSession()
{
    Close();
}

void CSession::Close()
{
    if (!m_link.Port().IsOpen())
        return;
    m_link.SignalShutdown();
    m_link.Port().Close();
}
