#pragma once

#include "cli/linkoptions.h"
#include "link/link.h"
#include "platform/cancelsource.h"

#include <string>

// One controller's connection for a run: the port opened and set to the
// line rate, the link's timing, its reader thread, and the run's cancel
// source on every wait. Made after the whole command line has been
// checked, so that a refused command never opens the device.
//
// A line that goes away ends every wait of the link at once, from the
// reader's thread: the run then fails without its retries.
//
// Threads: the owning thread only (the link's reader runs on its own).
class CSession {
public:
    // Throws CCliError: local for a device that cannot be opened, usage for
    // a line rate the device does not take.
    CSession(const LinkOptions& options, const std::string& port, CLog& log,
             platform::CancelSource* cancel);
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    CLink& Link() { return m_link; }
    // The line went away under the run (a hang-up, the adapter pulled).
    bool Unplugged() const { return m_link.GetLineState() == LineState::Lost; }

    // Every pending wait ends, then the port is closed; the device is free
    // for the next program at once.
    void Close();

private:
    CLink m_link;
};
