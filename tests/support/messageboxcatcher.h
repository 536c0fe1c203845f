#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

// Answers every message box that a page opens while the catcher lives: it
// looks for the application's active modal widget every few milliseconds
// (the box's own event loop runs the timer), notes what the box said and
// presses its OK button, or closes it when it has none.
//
// Given an owner, it also makes the owner the active window again at once,
// before the box's exec() has returned, as a desktop that hands the
// activation straight back does; the focus is then in the owner again while
// the code that showed the box goes on. (The offscreen platform activates no
// window when a box goes, and its own bookkeeping may take this activation
// away again later.) After a few boxes it no longer gives the activation
// back, so that a chain of boxes that would not end does end, and shows in
// the count.
class MessageBoxCatcher : public QObject {
public:
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        bool waitCursor; // the wait cursor was showing over the box
    };

    MessageBoxCatcher();
    explicit MessageBoxCatcher(std::function<QWidget*()> owner);

    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<QString> Texts() const;
    void Clear() { m_boxes.clear(); }
    // Runs while each box is still up, before it is answered: what the
    // window under it shows meanwhile.
    void WhileShown(std::function<void(const QMessageBox&)> look) { m_look = std::move(look); }

private:
    static constexpr std::size_t kMostReactivations = 8;

    void Poll();

    std::function<QWidget*()> m_owner;
    QTimer m_timer;
    std::vector<Box> m_boxes;
    std::size_t m_reactivations = 0;
    std::function<void(const QMessageBox&)> m_look;
};
