#include "presenters/longoperations.h"

#include <algorithm>

CLongOperations::Scope::Scope(CLongOperations& operations, platform::CancelSource* cancel)
    : m_operations(operations), m_cancel(cancel)
{
    m_operations.Begin(m_cancel);
}

CLongOperations::Scope::~Scope()
{
    m_operations.End(m_cancel);
}

bool CLongOperations::RequestClose()
{
    if (!IsRunning())
        return true;
    m_stopRequested = true;
    return false;
}

bool CLongOperations::RequestStop()
{
    for (platform::CancelSource* cancel : m_running)
        if (cancel != nullptr)
            cancel->Cancel();
    return RequestClose();
}

void CLongOperations::Begin(platform::CancelSource* cancel)
{
    // An operation that starts while the window waits to close is over
    // before it has begun.
    if (m_stopRequested && cancel != nullptr)
        cancel->Cancel();
    m_running.push_back(cancel);
}

void CLongOperations::End(platform::CancelSource* cancel)
{
    const auto it = std::find(m_running.rbegin(), m_running.rend(), cancel);
    if (it != m_running.rend())
        m_running.erase(std::next(it).base());
    if (!IsRunning() && m_stopRequested && m_stopHandler)
        m_stopHandler();
}
