#include "dialogs/longoperation.h"

#include "link/link.h"

CLongOperation::CLongOperation(QWidget* mainWindow, QWidget* sheet, CLongOperations& operations,
                               CLink& link, const QString& message, int lower, int upper)
    : m_link(link), m_dialog(mainWindow, sheet, message, lower, upper),
      m_scope(operations, &m_dialog.CancelSource()), m_previousCancel(link.GetCancelSource())
{
    m_link.SetCancelSource(&m_dialog.CancelSource());
}

CLongOperation::~CLongOperation()
{
    m_link.SetCancelSource(m_previousCancel);
}
