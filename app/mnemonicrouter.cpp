/*
 * Filters the application's key events and picks out an Alt key that both a visible menu-bar entry
 * and a visible button of the front page claim. Such a key comes through twice: its
 * ShortcutOverride is accepted, and the KeyPress that follows clicks the button or opens the menu.
 * The claimants are looked up afresh for each event, so no state is carried from the first to the
 * second.
 */
#include "app/mnemonicrouter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>

namespace {

bool Claims(const QString& text, const QKeySequence& keys)
{
    // "&Set" yields Alt+S and so equals the sequence built from an Alt+S key event.
    return !text.isEmpty() && QKeySequence::mnemonic(text) == keys;
}

} // namespace

CMnemonicRouter::CMnemonicRouter(QWidget* window, QMenuBar* menuBar,
                                 std::function<QWidget*()> frontPage)
    : QObject(window), m_window(window), m_menuBar(menuBar), m_frontPage(std::move(frontPage))
{
    // The key goes to whichever widget has the focus; the application
    // sees it first.
    qApp->installEventFilter(this);
}

CMnemonicRouter::~CMnemonicRouter()
{
    qApp->removeEventFilter(this);
}

CMnemonicRouter::Claimants CMnemonicRouter::ClaimantsOf(const QKeyEvent& key) const
{
    Claimants found;
    // Alt must be the only modifier, so Alt+Shift+S stays with Qt. The range starts at Key_0, so
    // digits count as well.
    if (key.modifiers() != Qt::AltModifier || key.key() < Qt::Key_0 || key.key() > Qt::Key_Z)
        return found;
    const QKeySequence keys(key.keyCombination());

    for (QAction* action : m_menuBar->actions())
        if (action->isVisible() && Claims(action->text(), keys)) {
            found.menu = action;
            break;
        }
    QWidget* page = m_frontPage();
    if (found.menu == nullptr || page == nullptr)
        return found;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (button->isVisible() && Claims(button->text(), keys)) {
            found.control = button;
            break;
        }
    return found;
}

bool CMnemonicRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A disabled window (under a progress dialog) takes no keys at all.
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) ||
        !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window ||
        !m_window->isEnabled())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const Claimants claimants = ClaimantsOf(key);
    if (claimants.control == nullptr || claimants.menu == nullptr)
        return false;

    if (type == QEvent::ShortcutOverride) {
        // Taken from the shortcuts, so the press comes here as a key event.
        event->accept();
        return true;
    }
    // Repeats of a held key are swallowed here, so that one long press clicks only once.
    if (key.isAutoRepeat())
        return true;
    if (claimants.control->isEnabled()) {
        // As Qt's own mnemonic does it.
        claimants.control->setFocus(Qt::ShortcutFocusReason);
        claimants.control->animateClick();
    } else if (claimants.menu->isEnabled()) {
        // With both claimants disabled nothing happens, yet the key is still consumed below.
        m_menuBar->setActiveAction(claimants.menu);
    }
    return true;
}
