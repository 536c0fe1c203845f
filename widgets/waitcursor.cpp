/*
 * Pairs one push on Qt's override cursor stack with one pop, so instances can nest.
 */
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QCursor>

CWaitCursor::CWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    Release();
}

void CWaitCursor::Release()
{
    if (!m_shown)
        return;
    m_shown = false;
    QApplication::restoreOverrideCursor();
}
