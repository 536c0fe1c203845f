/*
 * Installs an event filter on a line edit that inspects key presses before the field sees them.
 */
#include "widgets/digitsonly.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class CDigitsOnlyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers shortcut =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        const QString text = key->text();
        // Arrow keys have no text and Backspace or Enter give a control character, so they pass
        // through to the field.
        if ((key->modifiers() & shortcut) || text.isEmpty() || !text.front().isPrint())
            return false;
        // Compared with '0' to '9' rather than isDigit(), which also accepts digits of other
        // scripts.
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                QApplication::beep();
                return true;
            }
        return false;
    }
};

} // namespace

void AcceptDigitsOnly(QLineEdit& field)
{
    // The field is the filter's parent and deletes it.
    field.installEventFilter(new CDigitsOnlyFilter(&field));
}
