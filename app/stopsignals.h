#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into the StopRequested signal on the
// user-interface thread, so that a tool stopped from a terminal (Ctrl+C) or
// by the system, or left by its closing terminal, closes its window the orderly way: settings
// saved, port released. The signal handler only writes one byte into a socket pair; a socket
// notifier on the other end emits StopRequested from the event loop.
//
// One instance at a time; it installs its handlers when constructed and
// puts the previous ones back when destroyed. Construct, destroy and
// connect on the user-interface thread.
class CStopSignals : public QObject {
    Q_OBJECT
public:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

    explicit CStopSignals(QObject* parent = nullptr);
    ~CStopSignals() override;
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // False when the socket pair or a handler could not be set up; the
    // signals then keep their previous handling.
    bool IsInstalled() const { return m_installed; }

Q_SIGNALS:
    void StopRequested(int signalNumber);

private:
    void OnReadable();
    static void Handler(int signalNumber);

    int m_sockets[2] = {-1, -1}; // [0] read by the notifier, [1] written by the handler
    QSocketNotifier* m_notifier = nullptr;
    // The previous handling of each of kSignals, put back on destruction.
    struct sigaction m_previous[3] = {};
    bool m_installed = false;
};
