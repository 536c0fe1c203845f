#include "dialogs/longoperation.h"

#include "link/link.h"

CLongOperation::CLongOperation(QWidget* mainWindow, QWidget* sheet, CLongOperations& operations,
                               CLink& link, const QString& message, int lower, int upper)
    : m_link(link), m_dialog(mainWindow, sheet, message, lower, upper),
      m_scope(operations, &m_dialog.CancelSource()), m_previousCancel(link.GetCancelSource())
{
    // The source it stands in for (the window's stop source, which a stop
    // signal cancels in its handler) cancels this operation too.
    if (m_previousCancel != nullptr)
        m_previousCancel->PassOnTo(&m_dialog.CancelSource());
    m_link.SetCancelSource(&m_dialog.CancelSource());
}

CLongOperation::~CLongOperation()
{
    m_link.SetCancelSource(m_previousCancel);
    if (m_previousCancel != nullptr)
        m_previousCancel->PassOnTo(nullptr);
}
