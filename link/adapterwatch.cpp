/*
 * Ties the adapter's identity, taken from the port list when the line opens, to later searches of
 * a freshly asked list for that adapter.
 */
#include "link/adapterwatch.h"

void CAdapterWatch::Opened(const std::string& portName)
{
    m_waiting = false;
    const std::optional<PresentPort> entry = EntryOf(portName, m_lister());
    m_adapter = entry ? IdentityOf(*entry) : std::nullopt;
}

std::optional<std::string> CAdapterWatch::Look() const
{
    if (!m_waiting || !m_adapter)
        return std::nullopt;
    const std::optional<PresentPort> found = FindSameAdapter(*m_adapter, m_lister());
    if (!found)
        return std::nullopt;
    return found->path;
}
