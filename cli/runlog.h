#pragma once

#include "cli/clierror.h"
#include "cli/linkoptions.h"
#include "log/logfile.h"
#include "log/prefixedlog.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The refusal of a --log FILE that did not open, as the open left errno: a
// FIFO or a device is named as what it is; any other failure keeps the one
// line without a reason.
CCliError LogOpenError(const std::string& path);

// The diagnostics log of one run (--log, at --log-level; nothing without
// --log). A run on one port logs into the file as it is; a run on several
// shares the one file, each port's lines starting with "PORT: ".
//
// A write to the file that fails is told once on err, as it happens
// ("dynaskop-cli: --log: cannot write FILE: REASON"); the command goes on
// without its log and ends as it would have.
//
// Threads: Log through For() from any thread; the rest on the owner's. The
// failure is written to err from the thread whose line failed, while the
// command runs, when the run itself writes nothing there.
class CRunLog {
public:
    // Throws CCliError (local) for a file that cannot be opened.
    CRunLog(const LinkOptions& options, const std::vector<std::string>& ports, std::ostream& err);
    CRunLog(const CRunLog&) = delete;
    CRunLog& operator=(const CRunLog&) = delete;

    // The log of the port at this index in the run's ports.
    CLog& For(std::size_t index);

private:
    CLogFile m_file;
    std::vector<std::unique_ptr<CPrefixedLog>> m_perPort;
};
