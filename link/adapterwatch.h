#pragma once

#include "link/adapteridentity.h"
#include "link/portlist.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Waits for a USB adapter that went away to come back: it learns which
// adapter the line is when the line opens, and once the line is lost it
// looks in the port list, each time it is asked, for that same adapter
// under whatever name it now has. A line that is no known adapter (a
// built-in port, a pty) is never waited for. It never opens anything
// itself: the owner reopens the line with the path it finds.
//
// Threads: the owner's thread only; the list is asked on it.
class CAdapterWatch {
public:
    using Lister = std::function<std::vector<PresentPort>()>;

    explicit CAdapterWatch(Lister lister) : m_lister(std::move(lister)) {}

    // The line is open under portName: the adapter it is, if the list
    // knows it as one, is the one to wait for should it go. Ends a wait.
    void Opened(const std::string& portName);
    // The line went away: from now on Look searches for the adapter, if
    // one is known.
    void Lost() { m_waiting = m_adapter.has_value(); }
    // Nothing is waited for any more (the technician chose a port).
    void Forget()
    {
        m_adapter.reset();
        m_waiting = false;
    }

    bool Waiting() const { return m_waiting; }
    const std::optional<AdapterIdentity>& Adapter() const { return m_adapter; }

    // While waiting: the path of the same adapter, when the list has it
    // again; it stays waiting until Opened says the line is open.
    std::optional<std::string> Look() const;

private:
    Lister m_lister;
    std::optional<AdapterIdentity> m_adapter;
    bool m_waiting = false;
};
