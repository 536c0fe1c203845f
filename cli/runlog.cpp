/*
 * Opens the one log file of a run and hands each port either that file or a wrapper that puts the
 * port's name before its lines.
 */
#include "cli/runlog.h"

#include "platform/filesystem.h"

#include <cerrno>

CCliError LogOpenError(const std::string& path)
{
    // Reads the errno of the failed open, so nothing that may change errno can run in between.
    if (errno == platform::kNotRegularFile)
        return CCliError::Local("--log: " + path + ": " + platform::ErrorText(errno));
    return CCliError::Local("--log: cannot open '" + path + "'");
}

CRunLog::CRunLog(const LinkOptions& options, const std::vector<std::string>& ports,
                 std::ostream& err)
    : m_file(options.logPath.empty() ? 0 : options.logLevel, true)
{
    // The listener holds err by reference, so the stream must outlive this log.
    m_file.SetFailureListener([&err](const std::string& failure) {
        err << "dynaskop-cli: " << PrintableLine("--log: cannot write " + failure) << std::endl;
    });
    if (!options.logPath.empty() && !m_file.Open(options.logPath))
        throw LogOpenError(options.logPath);
    if (ports.size() > 1)
        for (const std::string& port : ports)
            m_perPort.push_back(std::make_unique<CPrefixedLog>(m_file, port + ": "));
}

CLog& CRunLog::For(std::size_t index)
{
    // Empty for a run on one port: the index is then ignored.
    if (m_perPort.empty())
        return m_file;
    return *m_perPort.at(index);
}
