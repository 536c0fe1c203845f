#include "app/controllerapp.h"

#include "app/mainframe.h"
#include "app/stopsignals.h"
#include "widgets/appicon.h"
#include "widgets/dialogfont.h"

CControllerApp::CControllerApp(int& argc, char** argv) : QApplication(argc, argv) {}

CControllerApp::~CControllerApp()
{
    // Null once the window has deleted itself, and then this does nothing; otherwise the window
    // goes while the QApplication it needs still exists.
    delete m_mainWnd.data();
}

bool CControllerApp::InitInstance(const StartOptions& options)
{
    setOrganizationName(QStringLiteral("Korvane"));
    setApplicationName(QStringLiteral("Dynaskop Monitor"));
    // The installed desktop entry, which a desktop shows the window under.
    setDesktopFileName(QStringLiteral("com.korvane.DynaskopMonitor"));
    setFont(DialogFont());
    setWindowIcon(AppIcon());

    m_stopSignals = std::make_unique<CStopSignals>();
    auto* frame = new CMainFrame;
    m_mainWnd = frame;
    frame->SetStartOptions(options);
    frame->ConnectStopSignals(*m_stopSignals);
    if (!frame->LoadFrame()) {
        delete frame;
        return false;
    }
    frame->show();
    return true;
}
