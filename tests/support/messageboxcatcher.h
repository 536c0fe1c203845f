#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// Answers every message box that a page opens while the catcher lives: it
// looks for the application's active modal widget every few milliseconds
// (the box's own event loop runs the timer), notes what the box said and
// presses its OK button, or closes it when it has none.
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

    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<QString> Texts() const;
    void Clear() { m_boxes.clear(); }
    // Runs while each box is still up, before it is answered: what the
    // window under it shows meanwhile.
    void WhileShown(std::function<void(const QMessageBox&)> look) { m_look = std::move(look); }

private:
    void Poll();

    QTimer m_timer;
    std::vector<Box> m_boxes;
    std::function<void(const QMessageBox&)> m_look;
};
