/*
 * Records and answers modal message boxes from a repeating timer, at most one box per tick. Poll
 * notes the box first, then runs the optional hook, then answers, so both see it while it is still
 * up.
 */
#include "tests/support/messageboxcatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <utility>

MessageBoxCatcher::MessageBoxCatcher() : MessageBoxCatcher(nullptr) {}

MessageBoxCatcher::MessageBoxCatcher(std::function<QWidget*()> owner) : m_owner(std::move(owner))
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
    // The cast gives null for a modal widget of another kind, which is left alone.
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
    if (!m_owner)
        return;
    QWidget* owner = m_owner();
    // Counts only for a visible owner: boxes 1 to 8 reactivate it, the ninth does not. Clear()
    // leaves this count alone.
    if (owner != nullptr && owner->isVisible() && ++m_reactivations <= kMostReactivations)
        QApplication::setActiveWindow(owner);
}
