#pragma once

#include <QObject>

namespace platform {
class CancelSource;
}

// Turns the stop signals (SIGINT, SIGTERM, SIGHUP; on Windows the end of
// the user's session) into the StopRequested signal on the user-interface
// thread, so that a tool stopped from a terminal (Ctrl+C) or by the system,
// or left by its closing terminal or session, closes its window the orderly
// way: settings saved, port released. The platform notes each signal on a
// handle (platform::WatchStopSignals); a notifier on it emits StopRequested
// from the event loop. That
// loop does not run while the user-interface thread waits for a reply, so
// the signal's handler itself also cancels the source named with
// CancelOnStop, the window's stop source on its link: the wait ends at once
// and the thread comes back to the loop.
//
// One instance at a time; it watches the signals when constructed and
// puts their previous handling back when destroyed. Construct, destroy and
// connect on the user-interface thread.
class CStopSignals : public QObject {
    Q_OBJECT
public:
    explicit CStopSignals(QObject* parent = nullptr);
    ~CStopSignals() override;
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // False when the signals could not be watched; they then keep their
    // previous handling.
    bool IsInstalled() const { return m_installed; }

    // The cancel source each stop signal cancels in its handler, before
    // StopRequested; nullptr for none. Once this returns the one named
    // before is no longer touched and may be destroyed.
    void CancelOnStop(platform::CancelSource* source);

Q_SIGNALS:
    void StopRequested(int signalNumber);

private:
    void OnReadable();

    QObject* m_notifier = nullptr;
    bool m_installed = false;
};
