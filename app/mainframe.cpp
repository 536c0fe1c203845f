#include "app/mainframe.h"

#include "app/commandids.h"
#include "app/framestatusbar.h"
#include "app/mnemonicrouter.h"
#include "app/parametersetcommands.h"
#include "app/stopsignals.h"
#include "app/upgradecommand.h"
#include "app/windowplacement.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/chosenpath.h"
#include "dialogs/memorydlg.h"
#include "dialogs/monitorplot.h"
#include "dialogs/portdlg.h"
#include "dialogs/programdlg.h"
#include "dialogs/savefiledialog.h"
#include "link/adapteridentity.h"
#include "link/serialport.h"
#include "link/usbportpath.h"
#include "model/errorlogexport.h"
#include "pages/control.h"
#include "pages/monitor.h"
#include "pages/propsheet.h"
#include "pages/throttle.h"
#include "platform/filesystem.h"
#include "platform/processsignals.h"
#include "presenters/portstatus.h"
#include "ui_mainframe.h"
#include "widgets/appicon.h"
#include "widgets/messagebox.h"
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLayout>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

constexpr char kLogsDirectory[] = "Logs";
constexpr char kLogPath[] = "Logs/Dynaskop.log";
constexpr char kCommandId[] = "commandId";
// How often a stop request looks again whether the dialogs have gone.
constexpr int kStopRetryMs = 50;
// How often the port list is looked at for a lost adapter.
constexpr int kAdapterLookMs = 250;

// The commands that need the open port to be of any use.
constexpr int kPortCommands[] = {command::kReadFlash,   command::kWriteFlash, command::kReadEeprom,
                                 command::kWriteEeprom, command::kReadRam,    command::kUpgrade};

} // namespace

CMainFrame::CMainFrame() : m_ui(std::make_unique<Ui::MainFrame>())
{
    // Closing the window ends the frame, and with it the tool.
    setAttribute(Qt::WA_DeleteOnClose);
    m_link.SetCancelSource(&m_stopSource);
}

CMainFrame::~CMainFrame()
{
    // No handler may cancel the stop source once it is gone.
    if (m_stopSignals != nullptr)
        m_stopSignals->CancelOnStop(nullptr);
    // The pages hold the link; they go before it does.
    if (m_sheet != nullptr) {
        m_sheet->ClosePages();
        delete m_sheet;
    }
}

bool CMainFrame::LoadFrame()
{
    m_ui->setupUi(this);
    // No maximise box and no sizing border: the size is the pages' size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowIcon(AppIcon());
    for (QMenu* menu : {m_ui->menuSettings, m_ui->menuTools, m_ui->menuHelp})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
    // The commands stay actions of the window even where no menu shows
    // them, so they can be sent by number.
    addActions(findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));
    ConnectCommands();
    return OnCreate();
}

bool CMainFrame::OnCreate()
{
    QDir::current().mkdir(QString::fromLatin1(kLogsDirectory));
    // A line of the diagnostics log that cannot be written, on whichever
    // thread logged it: standard error is the diagnostics left, and the
    // window's own thread shows it in the status bar.
    m_log.SetFailureListener([this](const std::string& failure) {
        std::fprintf(stderr, "dynaskop: %s\n", failure.c_str());
        QMetaObject::invokeMethod(
            this, [this, text = QString::fromStdString(failure)] { ShowOutcome(text); },
            Qt::QueuedConnection);
    });
    m_log.Open(kLogPath);

    m_stored = ReadStoredSettings();
    m_log.SetLevel(m_stored.logLevel);
    m_link.SetWriteDelay(m_stored.writeDelay);
    m_link.SetRetries(m_stored.numRetries);
    m_link.SetRetryDelay(m_stored.retryDelay);
    m_link.SetResetDelay(m_stored.resetDelay);

    // A line state the device refuses leaves it at the defaults that
    // opening set, which is what the tool then works with. A port that does
    // not open keeps its name, for the settings and the next attempt.
    // The reader learns first that the line went; the window shows it from
    // its own thread.
    m_link.SetLineLostHandler(
        [this] { QMetaObject::invokeMethod(this, &CMainFrame::OnLineLost, Qt::QueuedConnection); });
    m_adapterLook = new QTimer(this);
    m_adapterLook->setInterval(kAdapterLookMs);
    connect(m_adapterLook, &QTimer::timeout, this, &CMainFrame::TakeUpAdapter);
    m_lineInForce = LineStateFrom(m_stored);
    m_openOutcome = m_link.Open(m_options.port.value_or(m_stored.comPort), m_lineInForce);
    if (m_openOutcome.Opened() && m_openOutcome.settingsRefused)
        m_link.Port().GetLineSettings(m_lineInForce);
    if (m_openOutcome.Opened())
        RememberAdapter();
    if (!m_openOutcome.Opened()) {
        const std::string device = PortWithDevice(m_link.PortName());
        m_log.Log(2, "%s", ("Port " + device + " not opened: " + m_openOutcome.Reason()).c_str());
    }
    m_longOperations.SetStopHandler([this] {
        // After the operation's scope has unwound, from the main loop.
        QTimer::singleShot(0, this, &CMainFrame::CloseWhenUnwound);
    });

    // Only now: the first page reads the controller as soon as it is shown.
    m_sheet = new CPropSheet(m_link, this, &m_longOperations);
    setCentralWidget(m_sheet);
    m_status = new CFrameStatusBar(this);
    setStatusBar(m_status);
    for (CPage* page : {static_cast<CPage*>(&m_sheet->ControlPage()),
                        static_cast<CPage*>(&m_sheet->ThrottlePage()),
                        static_cast<CPage*>(&m_sheet->MonitorPage())})
        connect(page, &CPage::Outcome, this, &CMainFrame::ShowOutcome);
    ShowPortState();
    m_sheet->SetActivePage(m_stored.view);
    new CMnemonicRouter(this, menuBar(), [this] { return m_sheet->currentWidget(); });

    m_bandHeight = ComputeBandHeight();
    PlaceWindow(m_stored);
    TrimToolsMenu();
    AddViewMenu();
    AddParametersMenu();
    return true;
}

void CMainFrame::ConnectCommands()
{
    connect(m_ui->actionPort, &QAction::triggered, this, &CMainFrame::OnPort);
    connect(m_ui->actionProgram, &QAction::triggered, this, &CMainFrame::OnProgram);
    const std::pair<QAction*, ViewerMode> viewers[] = {
        {m_ui->actionReadFlash, ViewerMode::ReadFlash},
        {m_ui->actionWriteFlash, ViewerMode::WriteFlash},
        {m_ui->actionReadEeprom, ViewerMode::ReadEeprom},
        {m_ui->actionWriteEeprom, ViewerMode::WriteEeprom},
        {m_ui->actionReadRam, ViewerMode::ReadRam},
    };
    for (const auto& [action, mode] : viewers)
        connect(action, &QAction::triggered, this, [this, mode = mode] { OnMemoryViewer(mode); });
    connect(m_ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionReset, &QAction::triggered, this, &CMainFrame::OnReset);
    connect(m_ui->actionUpgrade, &QAction::triggered, this, &CMainFrame::OnUpgrade);
    connect(m_ui->actionWriteErrorLog, &QAction::triggered, this, &CMainFrame::OnWriteErrorLog);
    connect(m_ui->actionAbout, &QAction::triggered, this, &CMainFrame::OnAppAbout);
}

void CMainFrame::TrimToolsMenu()
{
    // A service start keeps the menu as its template has it.
    if (m_options.service)
        return;
    // The memory viewer's five entries and their separators go; so does the
    // separator between "Re&set" and "&Upgrade...".
    QMenu* tools = m_ui->menuTools;
    for (int position : {8, 6, 5, 4, 3, 2, 1, 0}) {
        const QList<QAction*> items = tools->actions();
        if (position < items.size())
            tools->removeAction(items.at(position));
    }
}

void CMainFrame::AddViewMenu()
{
    // After "&Tools", so that the menus the tool always had keep their
    // places.
    auto* view = new QMenu(QStringLiteral("&View"), this);
    view->setObjectName(QStringLiteral("menuView"));
    QAction* plot = view->addAction(QStringLiteral("Monitor &Plot"));
    connect(plot, &QAction::triggered, this, &CMainFrame::OnMonitorPlot);
    menuBar()->insertMenu(m_ui->menuHelp->menuAction(), view);
}

void CMainFrame::AddParametersMenu()
{
    m_parameterSets =
        std::make_unique<CParameterSetCommands>(*this, *m_sheet, m_link, m_longOperations,
                                                [this](const QString& text) { ShowOutcome(text); });
    auto* parameters = new QMenu(QStringLiteral("&Parameters"), this);
    parameters->setObjectName(QStringLiteral("menuParameters"));
    const std::pair<const char*, void (CParameterSetCommands::*)()> items[] = {
        {"&Save to File...", &CParameterSetCommands::OnSave},
        {"&Compare with File...", &CParameterSetCommands::OnCompare},
        {"&Restore from File...", &CParameterSetCommands::OnRestore},
    };
    for (const auto& [text, handler] : items) {
        QAction* action = parameters->addAction(QString::fromLatin1(text));
        action->setObjectName(QStringLiteral("parameterSet%1").arg(parameters->actions().size()));
        connect(action, &QAction::triggered, this,
                [this, handler = handler] { (m_parameterSets.get()->*handler)(); });
    }
    // They need the controller: greyed while the port is closed.
    connect(parameters, &QMenu::aboutToShow, this, [this, parameters] {
        for (QAction* action : parameters->actions())
            action->setEnabled(m_link.IsOpen());
    });
    menuBar()->insertMenu(m_ui->menuHelp->menuAction(), parameters);
}

void CMainFrame::OnMonitorPlot()
{
    if (m_plot == nullptr) {
        m_plot = new CMonitorPlot(this);
        connect(&m_sheet->MonitorPage(), &CMonitor::Polled, m_plot, &CMonitorPlot::AddPoll);
    }
    m_plot->show();
    m_plot->raise();
    m_plot->activateWindow();
}

int CMainFrame::ComputeBandHeight() const
{
    const QStyle* s = style();
    return menuBar()->sizeHint().height() + s->pixelMetric(QStyle::PM_TitleBarHeight) +
           s->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
}

void CMainFrame::PlaceWindow(const StoredSettings& stored)
{
    const QSize size = sizeHint();
    const int top = stored.top.value_or(m_bandHeight);
    // The frame's height as the window system sees it: the pages and the
    // band above them.
    const QRect frame(
        QPoint(stored.left, top - m_bandHeight),
        QSize(size.width(), size.height() - menuBar()->sizeHint().height() + m_bandHeight));
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QPoint position = VisibleFramePosition(frame, m_bandHeight, screens);
    move(position);
    m_pageArea = QRect(position + QPoint(0, m_bandHeight), m_sheet->sizeHint());
    m_placedFrame = position;
    m_awaitingDecoration = true;
}

void CMainFrame::CorrectFramePlacement()
{
    if (!m_awaitingDecoration || frameGeometry().topLeft() == geometry().topLeft())
        return;
    // Once only: a window manager that insists on its own place keeps it.
    m_awaitingDecoration = false;
    if (pos() != m_placedFrame)
        move(m_placedFrame);
}

void CMainFrame::TrackPageArea()
{
    if (m_bandHeight == 0 || isMinimized())
        return;
    m_pageArea.moveTopLeft(pos() + QPoint(0, m_bandHeight));
}

bool CMainFrame::event(QEvent* event)
{
    // A deferred delete ends with this window gone.
    if (event->type() == QEvent::DeferredDelete)
        return QMainWindow::event(event);
    const bool handled = QMainWindow::event(event);
    // The frame's decoration changes no position Qt reports as a move; the
    // events that follow the mapping (exposure, activation, painting) come
    // after it.
    if (m_awaitingDecoration)
        CorrectFramePlacement();
    return handled;
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    CorrectFramePlacement();
    TrackPageArea();
}

QAction* CMainFrame::CommandAction(int id) const
{
    for (QAction* action : findChildren<QAction*>()) {
        const QVariant number = action->property(kCommandId);
        if (number.isValid() && number.toInt() == id)
            return action;
    }
    return nullptr;
}

bool CMainFrame::SendCommand(int id)
{
    QAction* action = CommandAction(id);
    if (action == nullptr)
        return false;
    UpdateCommandUi();
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void CMainFrame::UpdateCommandUi()
{
    const bool open = m_link.IsOpen();
    for (int id : kPortCommands)
        if (QAction* action = CommandAction(id))
            action->setEnabled(open);
}

LineSettings CMainFrame::LineInForce() const
{
    LineSettings line;
    if (m_link.IsOpen() && m_link.Port().GetLineSettings(line))
        return line;
    return m_lineInForce;
}

void CMainFrame::OnPort()
{
    CPortDlg dialog(m_link, LineInForce(), m_portLister(), this);
    connect(&dialog, &CPortDlg::Reopening, this, [this] { m_sheet->OnLineReopening(); });
    if (dialog.exec() == QDialog::Accepted && dialog.Outcome()) {
        // The port chosen is the line from now on; a lost adapter is no
        // longer waited for.
        m_adapterLook->stop();
        m_adapterCameBack = false;
        m_adapterWatch.Forget();
        if (m_link.IsOpen())
            RememberAdapter();
        m_openOutcome = *dialog.Outcome();
        m_lineInForce = dialog.AppliedLine();
        m_sheet->OnLineReopened(m_link.IsOpen());
        const QString name = QString::fromStdString(m_link.PortName());
        const QString line =
            HasServersLineSettings(m_link.PortName())
                ? QStringLiteral("with the server's line settings")
                : QStringLiteral("at ") + QString::fromStdString(LineShortForm(LineInForce()));
        ShowOutcome(m_link.IsOpen()
                        ? QStringLiteral("Port %1 opened %2").arg(name, line)
                        : QStringLiteral("Port %1 not opened: %2")
                              .arg(name, QString::fromStdString(m_openOutcome.Reason())));
    }
    ShowPortState();
    UpdateCommandUi();
}

void CMainFrame::OnProgram()
{
    CProgramDlg dialog(m_link, m_log, this);
    if (dialog.exec() == QDialog::Accepted)
        ShowOutcome(QStringLiteral("Program settings applied"));
}

void CMainFrame::OnMemoryViewer(ViewerMode mode)
{
    CMemoryDlg viewer(mode, m_link, this);
    viewer.exec();
}

void CMainFrame::ShowPortState()
{
    PortStatus status;
    status.portName = m_link.PortName();
    status.open = m_link.IsOpen();
    // An adapter being waited for is lost until it is back, also while a
    // first attempt to take it up again finds it not yet ready.
    status.lost = m_link.GetLineState() == LineState::Lost || m_adapterWatch.Waiting();
    status.cameBack = m_adapterCameBack;
    status.outcome = m_openOutcome;
    status.line = LineInForce();
    if (m_openOutcome.error == PortOpenError::NoPermission)
        status.deviceGroup = platform::OwningGroupName(DevicePathFor(status.portName));
    m_status->ShowPort(QString::fromStdString(PortStatusText(status)));
}

void CMainFrame::ShowOutcome(const QString& text)
{
    m_status->ShowOutcome(text);
}

void CMainFrame::RememberAdapter()
{
    // Only a line on a USB adapter is looked up in the port list: the list
    // opens each built-in port to learn whether it is there, which would
    // pulse DTR on every one of them at each start.
    if (UsbPortPath(DevicePathFor(m_link.PortName())).empty())
        m_adapterWatch.Forget();
    else
        m_adapterWatch.Opened(m_link.PortName());
}

void CMainFrame::OnLineLost()
{
    // Reopened or closed since the reader found the line gone.
    if (m_link.GetLineState() == LineState::Lost) {
        m_adapterCameBack = false;
        m_adapterWatch.Lost();
        if (m_adapterWatch.Waiting())
            m_adapterLook->start();
    }
    ShowPortState();
}

void CMainFrame::TakeUpAdapter()
{
    if (!m_adapterWatch.Waiting()) {
        m_adapterLook->stop();
        return;
    }
    if (m_longOperations.IsRunning())
        return;
    const std::optional<std::string> path = m_adapterWatch.Look();
    if (!path)
        return;
    // A poll still waiting on the gone line ends now, as one whose run is
    // being reopened; its failure is not told.
    m_link.SignalShutdown();
    m_sheet->OnLineReopening();
    const LinkOpenOutcome outcome = m_link.Open(*path, m_lineInForce);
    m_sheet->OnLineReopened(m_link.IsOpen());
    // A device that is there but not yet to be had (its permissions not
    // yet set) is tried again at the next look.
    if (outcome.Opened()) {
        m_openOutcome = outcome;
        RememberAdapter();
        m_adapterLook->stop();
        m_adapterCameBack = !outcome.settingsRefused;
        m_log.Log(2, "%s", CameBackText(*path, LineInForce()).c_str());
    }
    ShowPortState();
    UpdateCommandUi();
}

void CMainFrame::OnReset()
{
    // No box: a reset that did not go out is logged, and the status bar
    // says so.
    bool reset = false;
    {
        CWaitCursor wait;
        reset = m_link.ResetController();
    }
    ShowOutcome(reset ? QStringLiteral("Controller reset") : QStringLiteral("Reset failed"));
}

void CMainFrame::OnUpgrade()
{
    CUpgradeCommand upgrade(*this, *m_sheet, m_link, m_longOperations,
                            [this](const QString& text) { ShowOutcome(text); });
    upgrade.Run();
}

void CMainFrame::OnWriteErrorLog()
{
    CSaveFileDialog dialog(this);
    const std::optional<QString> chosen = dialog.ChooseFile();
    if (!chosen)
        return;
    const std::string path = CorePath(*chosen);

    std::string reason;
    bool answered = true;
    ExportOutcome outcome = ExportOutcome::Written;
    {
        CWaitCursor wait;
        try {
            outcome = ExportErrorLog(m_link, path, &reason);
        } catch (const CZelException&) {
            answered = false;
        }
    }
    if (!answered) {
        ShowOutcome(QString::fromLatin1(kNotResponding));
        ShowNotResponding(this);
    } else if (outcome == ExportOutcome::CannotCreate || outcome == ExportOutcome::CannotWrite) {
        ShowOutcome(QString::fromStdString(reason));
        ShowMessage(this, QString::fromStdString(reason), QMessageBox::Critical);
    } else {
        ShowOutcome(QStringLiteral("Error history written to %1").arg(*chosen));
    }
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::ConnectStopSignals(CStopSignals& stop)
{
    m_stopSignals = &stop;
    stop.CancelOnStop(&m_stopSource);
    connect(&stop, &CStopSignals::StopRequested, this, &CMainFrame::OnStopRequested);
}

void CMainFrame::OnStopRequested()
{
    // The handler has cancelled it already where the signals are watched.
    m_stopSource.Cancel();
    // A long operation is cancelled and finishes first; its end comes back
    // to CloseWhenUnwound through the stop handler.
    if (m_longOperations.RequestStop())
        CloseWhenUnwound();
    else
        // A question the operation asks meanwhile would hold the stop until
        // somebody answers it: it is answered No.
        EndModalWidget();
}

void CMainFrame::EndModalWidget()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void CMainFrame::CloseWhenUnwound()
{
    if (m_closed || !m_longOperations.RequestClose())
        return;
    // A message box or dialog runs an event loop of its own, with its
    // caller waiting below it; a long operation disables the window while
    // it pumps events. Closing under either would pull the link away from
    // code that is still using it, so they are ended first and the close
    // waits until control is back in the main loop.
    EndModalWidget();
    if (QApplication::activeModalWidget() != nullptr || !isEnabled() ||
        QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(kStopRetryMs, this, &CMainFrame::CloseWhenUnwound);
        return;
    }
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // The window manager's close reaches the window even while a long
    // operation has it disabled: the operation runs to its end first, with
    // the port.
    if (!m_longOperations.RequestClose()) {
        event->ignore();
        return;
    }
    m_closed = true;
    m_sheet->ClosePages();
    m_link.SignalShutdown();
    SaveSettings();
    m_link.Close();
    // A session that ends waits for this before it ends the process.
    platform::ReportStopped();
    event->accept();
}

void CMainFrame::SaveSettings()
{
    StoredSettings s = m_stored;
    s.logLevel = m_log.GetLevel();
    s.writeDelay = m_link.GetWriteDelay();
    s.numRetries = m_link.GetRetries();
    s.retryDelay = m_link.GetRetryDelay();
    s.resetDelay = m_link.GetResetDelay();
    TrackPageArea();
    s.left = m_pageArea.left();
    s.top = m_pageArea.top();
    s.view = m_sheet->GetActiveIndex();

    s.comPort = m_link.PortName();
    StoreLineState(s, LineInForce());
    WriteStoredSettings(s);
}
