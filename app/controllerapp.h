#pragma once

#include "app/startoptions.h"

#include <QApplication>
#include <QPointer>

#include <memory>

class CMainFrame;
class CStopSignals;

// The application: selects the settings store, makes the main window and
// shows it. SIGINT, SIGTERM and SIGHUP close the main window the way
// "&Exit" does, and end a wait for the controller at once.
class CControllerApp : public QApplication {
    Q_OBJECT
public:
    CControllerApp(int& argc, char** argv);
    ~CControllerApp() override;
    CControllerApp(const CControllerApp&) = delete;
    CControllerApp& operator=(const CControllerApp&) = delete;

    // True when the main window is up; false when it could not be made,
    // and the tool ends.
    bool InitInstance(const StartOptions& options = {});

private:
    // The main window destroys itself when it closes.
    QPointer<CMainFrame> m_mainWnd;
    std::unique_ptr<CStopSignals> m_stopSignals;
};
