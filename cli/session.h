#pragma once

#include "link/link.h"
#include "linkoptions.h"
#include "log/logfile.h"

// One run's connection to the controller: the diagnostics log, the port
// opened and set to the line rate, the link's timing and its reader thread.
// Made after the whole command line has been checked, so that a refused
// command never opens the device.
//
// Threads: the owning thread only (the link's reader runs on its own).
class CSession {
public:
    // Throws CCliError: local for a log or device that cannot be opened,
    // usage for a line rate the device does not take.
    explicit CSession(const LinkOptions& options);
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    CLink& Link() { return m_link; }

    // The shutdown signal ends the reader's pending read, then the port is
    // closed; the device is free for the next program at once.
    void Close();

private:
    CLogFile m_log;
    CLink m_link;
};
