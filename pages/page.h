#pragma once

#include <QString>
#include <QWidget>

class CLink;

// What every page of the sheet is: a page that reacts to becoming the
// active tab, ends its own work when the window closes, can read
// everything it shows from the controller again, and tells the window how
// its last command ended and whether it holds changes not yet written.
// Pages reach the controller only through the link they are handed.
//
// All of it runs on the user-interface thread.
class CPage : public QWidget {
    Q_OBJECT
public:
    // windowTitle() is the page's caption, its tab's text.
    CPage(CLink& link, const QString& caption, QWidget* parent = nullptr);

    // Every time the page becomes the active tab (also the first time it
    // is shown). Does nothing unless the page reads on activation.
    virtual void OnSetActive() {}

    // The first step of closing the window: a page that works on its own
    // (polling) ends that work here and waits for it, so that no
    // transaction of its runs afterwards.
    virtual void OnClosePage() {}

    // The port is about to be closed and opened again (new port settings):
    // a page that works on its own lets go of the line here, waiting for the
    // transaction it has in progress, and takes its work up again in
    // OnLineReopened when the line is open then.
    virtual void OnLineReopening() {}
    virtual void OnLineReopened(bool open) { static_cast<void>(open); }

    // Reads everything the page shows from the controller again and takes
    // it as what the controller holds (after a parameter restore).
    virtual void Reload() {}

    // Pages have the fixed size of their template, which the sheet around
    // them and the frame around the sheet take theirs from.
    QSize sizeHint() const override { return minimumSize(); }

Q_SIGNALS:
    // How the page's last command ended, in a few words: "Throttle Up Rate
    // written and verified", "Motor controller is not responding".
    void Outcome(const QString& text);
    // Whether the page shows values that differ from those it believes the
    // controller to hold (what "&Set" would write).
    void UnwrittenChanges(bool pending);

protected:
    CLink& Link() const { return m_link; }

private:
    CLink& m_link;
};
