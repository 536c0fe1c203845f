#include "pages/monitor.h"

#include "ui_monitor.h"

#include "link/link.h"
#include "link/zelexception.h"
#include "pages/pagehelp.h"
#include "platform/filesystem.h"
#include "widgets/controlid.h"
#include "widgets/dialogfont.h"
#include "widgets/messagebox.h"
#include "widgets/waitcursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cerrno>

CMonitor::CMonitor(CLink& link, QWidget* parent)
    : CPage(link, QString(), parent), m_ui(std::make_unique<Ui::CMonitor>()),
      m_poller(link, m_monitorLog)
{
    m_ui->setupUi(this);
    setFont(DialogFont());
    GrowToText(*this);
    qRegisterMetaType<PollFields>();

    for (std::size_t i = 0; i < kGaugeCount; ++i) {
        m_boxes[i] = TemplateControl<QCheckBox>(*this, monitorpage::kGaugeBoxes[i]);
        m_readouts[i] = TemplateControl<QLabel>(*this, monitorpage::kReadouts[i]);
        // clicked, unlike toggled, is not sent for setChecked, so boxes ticked by code in
        // OnGaugeBoxClicked and OnSelectAll do not call back here; both call ApplyGaugeBoxes
        // themselves once the boxes are set.
        connect(m_boxes[i], &QCheckBox::clicked, this,
                [this, i] { OnGaugeBoxClicked(static_cast<Gauge>(i)); });
    }
    m_start = TemplateControl<QPushButton>(*this, monitorpage::kStart);
    m_selectAll = TemplateControl<QPushButton>(*this, monitorpage::kSelectAll);
    m_clearAll = TemplateControl<QPushButton>(*this, monitorpage::kClearAll);
    m_refresh = TemplateControl<QPushButton>(*this, monitorpage::kRefresh);
    m_logToFile = TemplateControl<QCheckBox>(*this, monitorpage::kLogToFile);
    connect(m_start, &QPushButton::clicked, this, &CMonitor::OnStartStop);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(true); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { OnSelectAll(false); });
    connect(m_refresh, &QPushButton::clicked, this, &CMonitor::OnRefresh);
    connect(m_logToFile, &QCheckBox::clicked, this, &CMonitor::OnLogToFile);

    for (std::size_t i = 0; i < monitorpage::kIntervalButtons.size(); ++i) {
        auto* button = TemplateControl<QRadioButton>(*this, monitorpage::kIntervalButtons[i]);
        const uint32_t ms = monitorpage::kIntervalsMs[i];
        connect(button, &QRadioButton::clicked, this, [this, ms] { OnInterval(ms); });
        if (ms == 1000)
            button->setChecked(true);
    }
    // Checking the 1 Second button in code sends no clicked, so the poller is given the same
    // interval here.
    m_poller.SetIntervalMs(1000);
    ApplyMonitorHelp(*this);
}

CMonitor::~CMonitor()
{
    OnClosePage();
}

void CMonitor::OnClosePage()
{
    if (m_closed)
        return;
    m_closed = true;
    // Its queued calls are dropped with the page, or ignored as a stopped
    // run's; the poller itself never waits for this thread.
    ++m_run;
    // Stop waits for the run, where StopPolling only asks; the log is closed after it because the
    // last poll may still write its line.
    m_poller.Stop();
    m_polling = false;
    m_monitorLog.Close();
}

void CMonitor::OnLineReopening()
{
    if (!m_polling || m_closed)
        return;
    m_pollAfterReopen = true;
    // The run's calls still queued are ignored as a stopped run's.
    ++m_run;
    m_poller.Stop();
}

void CMonitor::OnLineReopened(bool open)
{
    if (!m_pollAfterReopen)
        return;
    m_pollAfterReopen = false;
    // Cleared so that it tells afterwards whether StartPolling succeeded: if the line did not open
    // or the poller did not start, it is still false and the buttons go back to the stopped state.
    m_polling = false;
    if (open)
        StartPolling();
    if (!m_polling) {
        m_start->setText(QStringLiteral("St&art"));
        m_refresh->setEnabled(true);
    }
}

GaugeSet CMonitor::Ticked() const
{
    GaugeSet ticked;
    for (std::size_t i = 0; i < kGaugeCount; ++i)
        ticked.set(i, m_boxes[i]->isChecked());
    return ticked;
}

void CMonitor::OnGaugeBoxClicked(Gauge gauge)
{
    const auto index = [](Gauge g) { return static_cast<std::size_t>(g); };
    // Ticking battery current brings the other two along; unticking it leaves them ticked, and
    // either can be unticked again on its own.
    if (gauge == Gauge::BatteryCurrent && m_boxes[index(gauge)]->isChecked()) {
        m_boxes[index(Gauge::ThrottlePosition)]->setChecked(true);
        m_boxes[index(Gauge::OutputCurrent)]->setChecked(true);
    }
    ApplyGaugeBoxes();
}

void CMonitor::OnSelectAll(bool tick)
{
    for (QCheckBox* box : m_boxes)
        box->setChecked(tick);
    ApplyGaugeBoxes();
}

void CMonitor::ApplyGaugeBoxes()
{
    const GaugeSet ticked = Ticked();
    m_start->setEnabled(ticked.any());
    m_clearAll->setEnabled(ticked.any());
    m_selectAll->setEnabled(!ticked.all());
    m_poller.SetTicked(ticked);
    // The start button doubles as the stop button and has just been disabled, so a run with no box
    // ticked could not be ended by it.
    if (m_polling && ticked.none())
        StopPolling();
}

void CMonitor::OnInterval(uint32_t ms)
{
    m_poller.SetIntervalMs(ms);
}

void CMonitor::OnStartStop()
{
    if (m_polling)
        StopPolling();
    else
        StartPolling();
}

void CMonitor::StartPolling()
{
    if (m_closed)
        return;
    // For example, a run started as 3 is stopped by moving m_run to 4; its poll still in the event
    // queue carries 3 and is ignored, and the next start takes 5.
    const unsigned run = ++m_run;
    m_poller.SetTicked(Ticked());
    CPoller::Callbacks callbacks;
    callbacks.onPoll = [this, run](const PollFields& fields) {
        // Called by the poller: fields is copied into the inner lambda, as the reference need not
        // outlive this call, and the page runs that lambda later in its own thread.
        QMetaObject::invokeMethod(
            this,
            [this, run, fields] {
                if (run == m_run)
                    ShowFields(fields);
            },
            Qt::QueuedConnection);
    };
    callbacks.onEnded = [this, run](bool failed, const PollFields& fields) {
        QMetaObject::invokeMethod(
            this, [this, run, failed, fields] { OnPollerEnded(run, failed, fields); },
            Qt::QueuedConnection);
    };
    // A run still ending (stopped a moment ago, inside its last poll) is
    // waited for first: never two pollers at once.
    if (!m_poller.Start(std::move(callbacks)))
        return;
    m_polling = true;
    m_start->setText(QStringLiteral("St&op"));
    m_refresh->setEnabled(false);
}

void CMonitor::StopPolling()
{
    // The run finishes the poll in progress, its log line included, and
    // ends at its next wait; the button does not wait for it.
    ++m_run;
    m_poller.RequestStop();
    m_polling = false;
    m_start->setText(QStringLiteral("St&art"));
    m_refresh->setEnabled(true);
}

void CMonitor::OnPollerEnded(unsigned run, bool failed, const PollFields& fields)
{
    if (run != m_run || m_closed)
        return;
    // What the failed poll read before the failure stays shown.
    ShowFields(fields);
    m_polling = false;
    if (failed) {
        Q_EMIT Outcome(QString::fromLatin1(kNotResponding));
        // The page shows the run under way until the box is dismissed, and
        // is idle only then; a page closed meanwhile is left as it is.
        const QPointer<CMonitor> self(this);
        ShowNotResponding(this);
        if (self.isNull() || m_closed || run != m_run)
            return;
    }
    m_start->setText(QStringLiteral("St&art"));
    m_refresh->setEnabled(true);
}

void CMonitor::ShowFields(const PollFields& fields)
{
    // A gauge with no text keeps its earlier readout, as after a read that failed halfway.
    for (std::size_t i = 0; i < kGaugeCount; ++i)
        if (fields.shown.test(i) && fields.text[i]) {
            const QString text = QString::fromStdString(*fields.text[i]);
            m_readouts[i]->setText(text);
            ShowGaugeValue(*m_readouts[i], static_cast<Gauge>(i), text);
        }
    Q_EMIT Polled(fields);
}

void CMonitor::OnRefresh()
{
    CWaitCursor wait;
    PollFields fields;
    bool failed = false;
    try {
        ReadAllGauges(Link(), fields);
    } catch (const CZelException&) {
        failed = true;
    }
    fields.shown.set(); // every readout, whatever the boxes say
    ShowFields(fields);
    Q_EMIT Outcome(failed ? QString::fromLatin1(kNotResponding)
                          : QStringLiteral("Monitor values read"));
    if (failed)
        ShowNotResponding(this);
}

void CMonitor::OnLogToFile(bool on)
{
    m_poller.SetLogging(false);
    if (!on) {
        ++m_logFile;
        m_monitorLog.Close();
        return;
    }
    // The poller's thread finds a line that cannot be written; the page
    // tells it from its own, unless this file has been closed by then.
    const unsigned file = ++m_logFile;
    m_monitorLog.SetFailureListener([this, file](const std::string& failure) {
        QMetaObject::invokeMethod(
            this, [this, file, failure] { OnMonitorLogFailed(file, failure); },
            Qt::QueuedConnection);
    });
    m_monitorLog.SetTimestamps(false);
    if (!m_monitorLog.Open(kMonitorLogPath, kMonitorLogHeader)) {
        const int error = errno;
        m_logToFile->setChecked(false);
        ShowMessage(
            this,
            QStringLiteral("%1: %2").arg(QString::fromLatin1(kMonitorLogPath),
                                         QString::fromStdString(platform::ErrorText(error))),
            QMessageBox::Warning);
        return;
    }
    m_monitorLog.SetTimestamps(true);
    m_poller.SetLogging(true);
}

void CMonitor::OnMonitorLogFailed(unsigned file, const std::string& failure)
{
    if (file != m_logFile || m_closed)
        return;
    // Logging ends with the line that failed, as the box then shows; the
    // diagnostics log and the status bar say why.
    OnLogToFile(false);
    m_logToFile->setChecked(false);
    Link().Log().Log(2, "%s", failure.c_str());
    Q_EMIT Outcome(QString::fromStdString(failure));
}
