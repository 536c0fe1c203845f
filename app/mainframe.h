#pragma once

#include "app/startoptions.h"
#include "app/storedsettings.h"
#include "link/adapterwatch.h"
#include "link/link.h"
#include "link/portlist.h"
#include "log/logfile.h"
#include "platform/cancelsource.h"
#include "presenters/longoperations.h"
#include "presenters/memoryviewer.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class CFrameStatusBar;
class CParameterSetCommands;
class CMonitorPlot;
class CPropSheet;
class CStopSignals;
class QAction;
class QCloseEvent;
class QMoveEvent;

namespace Ui {
class MainFrame;
}

// The main window: the menus, the page container as its working area, and
// the controller link (serial port, transaction engine, diagnostics log)
// that every page and dialog reaches the controller through.
//
// Start-up (LoadFrame) and closing run in a fixed order so that the link is
// ready before the first page reads the controller, and no transaction
// runs once the port goes:
//   start: Logs directory, diagnostics log, settings, port name, port
//          opened with the stored line settings and its reader started,
//          page container, active page, placement, Tools menu trimmed;
//   close: the pages end their work, the shutdown event is set, the
//          settings are written, the port is closed (its reader joined),
//          and the window destroys itself.
// A close asked for while a long operation runs waits until the operation
// has ended, so the port stays open under it until then: the close box and
// "&Exit" let it run to its end (a table write is never cut short by
// them), a stop signal cancels it.
//
// The link always has a cancel source: the window's stop source, or while
// a long operation runs that operation's own, to which the stop source
// passes its cancel on. A stop signal's handler cancels the stop source
// (ConnectStopSignals), so a transaction that waits for the controller
// ends at once, during start-up, in every page and dialog and in a long
// operation alike; every later one ends before it is sent, and the close
// sends nothing.
//
// The window cannot be maximised or resized; its size follows the page
// container's. Everything here runs on the user-interface thread.
class QTimer;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Before LoadFrame: the command line's port for this run, and whether
    // the memory viewer's commands stay in the Tools menu.
    void SetStartOptions(const StartOptions& options) { m_options = options; }
    // Where the port dialog's list of present devices comes from, and
    // where a lost adapter is looked for.
    void SetPortLister(std::function<std::vector<PresentPort>()> lister)
    {
        m_portLister = std::move(lister);
    }

    // Builds the menus and runs the creation steps; the window is then
    // placed but not yet shown. False when the window cannot be made.
    bool LoadFrame();

    CLink& Link() { return m_link; }
    CLogFile& DiagnosticsLog() { return m_log; }
    CPropSheet& Sheet() { return *m_sheet; }
    CFrameStatusBar& Status() { return *m_status; }
    // The long operations running in the window; each holds a scope of it.
    CLongOperations& LongOperations() { return m_longOperations; }
    // The link's cancel source while no long operation runs.
    platform::CancelSource& StopSource() { return m_stopSource; }

    // Height of the caption, the menu bar and the frame's top border
    // together: how far the frame lies above the page area. 0 until
    // LoadFrame has computed it.
    int BandHeight() const { return m_bandHeight; }
    // The page area's top-left corner as the settings store it.
    QPoint PageAreaTopLeft() const { return m_pageArea.topLeft(); }

    // The action of a command number (see commandids.h), or nullptr.
    QAction* CommandAction(int id) const;
    // Sends a command by its number as the menus would: its enabling is
    // brought up to date first, and a disabled command does not run.
    // Returns whether it ran.
    bool SendCommand(int id);
    // Enables the commands that need the port only while it is open.
    void UpdateCommandUi();

    // The status bar's first line, from the link's port as it is now.
    void ShowPortState();
    // The status bar's second line: how the last operation ended, now.
    void ShowOutcome(const QString& text);

    // The line settings in force: the open line's, or while the port is
    // closed those it is to be opened with (stored, or last chosen).
    LineSettings LineInForce() const;

    void OnPort();
    void OnProgram();
    // The five memory viewer commands, each with its mode.
    void OnMemoryViewer(ViewerMode mode);
    void OnReset();
    // "&Upgrade...": the firmware from an Intel HEX file, through the
    // bootloader; returns when it is over.
    void OnUpgrade();
    void OnWriteErrorLog();
    void OnAppAbout();
    // "Monitor &Plot" of the "&View" menu: shows the plot window (made on
    // first use, fed by the Monitor page's polls) and brings it to the front.
    void OnMonitorPlot();
    CMonitorPlot* MonitorPlot() const { return m_plot; }
    // SIGINT, SIGTERM or SIGHUP: closes as "&Exit" does, once no dialog or
    // message box is open and no long operation runs (each is first
    // answered as cancelled, and the link's waits end).
    void OnStopRequested();
    // From now until the window goes, each of the signals cancels the stop
    // source in its handler and then calls OnStopRequested. Before
    // LoadFrame, so that the first read of the controller is covered too.
    void ConnectStopSignals(CStopSignals& stop);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool OnCreate();
    void ConnectCommands();
    void TrimToolsMenu();
    void AddViewMenu();
    void AddParametersMenu();
    // The open line's adapter, as the one to wait for should it go.
    void RememberAdapter();
    // The line went away: the status bar says so, and a known USB adapter
    // is looked for until it comes back.
    void OnLineLost();
    // A look for the lost adapter: once the list has it again, under any
    // name, the line is opened on it with the settings in force and a poll
    // of the Monitor page goes on. Not under a long operation, which ends
    // as failed first; nothing that failed is done again.
    void TakeUpAdapter();
    int ComputeBandHeight() const;
    void PlaceWindow(const StoredSettings& stored);
    void TrackPageArea();
    void CorrectFramePlacement();
    void SaveSettings();
    void CloseWhenUnwound();
    // Rejects the dialog or closes the message box that runs its own event
    // loop now, if one does.
    void EndModalWidget();

    std::unique_ptr<Ui::MainFrame> m_ui;
    // The log before the link that writes to it, so it outlives the link;
    // so does the cancel source the link holds.
    CLogFile m_log{3, true};
    platform::CancelSource m_stopSource;
    CLink m_link{m_log};
    CPropSheet* m_sheet = nullptr;
    CMonitorPlot* m_plot = nullptr;
    CFrameStatusBar* m_status = nullptr;
    std::unique_ptr<CParameterSetCommands> m_parameterSets;
    CLongOperations m_longOperations;
    QPointer<CStopSignals> m_stopSignals; // names m_stopSource while both exist
    LinkOpenOutcome m_openOutcome;
    StartOptions m_options;
    std::function<std::vector<PresentPort>()> m_portLister = ListPresentPorts;
    CAdapterWatch m_adapterWatch{[this] { return m_portLister(); }};
    QTimer* m_adapterLook = nullptr; // runs while the watch waits
    bool m_adapterCameBack = false;  // the open line is the lost adapter, taken up again
    LineSettings m_lineInForce;
    // As read at start-up: what the line keys are saved as when the port
    // is not open at closing time.
    StoredSettings m_stored;
    QRect m_pageArea;
    int m_bandHeight = 0;
    // Where PlaceWindow put the frame's outer corner. A window manager
    // decorates the window only once it is shown, and until then Qt cannot
    // tell the frame from the client area; the first move after that puts
    // the frame, caption included, where it was meant to go.
    QPoint m_placedFrame;
    bool m_awaitingDecoration = false;
    bool m_closed = false;
};
