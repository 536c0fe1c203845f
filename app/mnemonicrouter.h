#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QMenuBar;
class QWidget;

// Settles an Alt+letter that both a control of the page in front and a menu
// of the menu bar claim (the page's "&Set" and the menu "&Settings"). Left
// to itself, Qt treats such a pair as ambiguous: the first press only moves
// the focus, the next one opens the menu. Here the page comes first while
// its control is enabled and the menu otherwise, on the first press. Letters
// that only one of them claims are left to Qt.
//
// It watches the key events of the one window it is given (not those of its
// dialogs). Everything runs on the user-interface thread.
class CMnemonicRouter : public QObject {
public:
    CMnemonicRouter(QWidget* window, QMenuBar* menuBar, std::function<QWidget*()> frontPage);
    ~CMnemonicRouter() override;
    CMnemonicRouter(const CMnemonicRouter&) = delete;
    CMnemonicRouter& operator=(const CMnemonicRouter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Claimants {
        QAbstractButton* control = nullptr; // on the page in front, visible
        QAction* menu = nullptr;            // on the menu bar, visible
    };
    Claimants ClaimantsOf(const QKeyEvent& key) const;

    QWidget* m_window;
    QMenuBar* m_menuBar;
    std::function<QWidget*()> m_frontPage;
};
