#include "tests/support/messageboxcatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>

MessageBoxCatcher::MessageBoxCatcher()
{
    m_timer.setInterval(2);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxCatcher::Poll);
    m_timer.start();
}

std::vector<QString> MessageBoxCatcher::Texts() const
{
    std::vector<QString> texts;
    for (const Box& box : m_boxes)
        texts.push_back(box.text);
    return texts;
}

void MessageBoxCatcher::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    const QCursor* cursor = QApplication::overrideCursor();
    m_boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                       cursor != nullptr && cursor->shape() == Qt::WaitCursor});
    if (m_look)
        m_look(*box);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}
