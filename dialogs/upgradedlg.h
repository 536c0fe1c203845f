#pragma once

#include "model/progresssink.h"
#include "platform/cancelsource.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The modeless "Upgrading" progress dialog of every long operation on the
// controller (the throttle table's read and write, the parameter sets, the
// firmware upgrade): a message line, a bar over any int range, and
// "&Cancel". From its construction to its destruction the main window and
// the page container are disabled, so the only input the application takes
// is the dialog's own; its destructor enables them again, so an owner that
// holds it as a local object gets them back on every way out, exceptions
// included.
//
// It keeps the keyboard while it lives: a window disabled under it that
// becomes active (a click on the main window) gives the activation back.
//
// Cancel, Escape and the close box only set the cancel flag (for good);
// the owner reads it between its steps and destroys the dialog itself.
// CLongOperation opens it with the window's long-operation scope and hands
// CancelSource() to the link, so that a cancel also ends the wait of the
// transaction in flight.
//
// The user-interface thread only.
class CUpgradeDlg : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    static constexpr int kMessageId = 1077;
    static constexpr int kBarId = 1075;
    static constexpr int kCancelId = 2;

    CUpgradeDlg(QWidget* mainWindow, QWidget* sheet, const QString& message, int lower, int upper);
    ~CUpgradeDlg() override;
    CUpgradeDlg(const CUpgradeDlg&) = delete;
    CUpgradeDlg& operator=(const CUpgradeDlg&) = delete;

    void SetMessage(const std::string& text) override;
    void SetRange(int lower, int upper) override;
    void SetPos(int position) override;
    // Handles what is waiting for the application, painting included, and
    // returns; never waits for more.
    void PumpMessages() override;
    bool IsCancelled() override { return m_cancel.IsCancelled(); }

    platform::CancelSource& CancelSource() { return m_cancel; }
    QString Message() const;
    int Position() const;
    int Minimum() const;
    int Maximum() const;

protected:
    void reject() override; // Escape
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_mainWindow;
    QWidget* m_sheet;
    platform::CancelSource m_cancel;
    QLabel* m_message;
    QProgressBar* m_bar;
    QPushButton* m_cancelButton;
};
