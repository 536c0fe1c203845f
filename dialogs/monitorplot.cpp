/*
 * Keeps two sample lists, the live polls and an opened log, and draws the one that Samples()
 * picks. Pausing, changing the span and switching between log and polls each set their state and
 * then call Redraw(), which hands the view the list, the span and the end time. New polls go
 * through a single-shot timer instead, so that several of them share one repaint. Polls are stored
 * even while the plot is paused or shows a log, and appear when it goes back to them. Saving
 * builds the complete content first and then replaces the chosen file.
 */
#include "dialogs/monitorplot.h"

#include "dialogs/chosenpath.h"
#include "dialogs/dialoghelp.h"
#include "model/replacingfile.h"
#include "monitor/monitorlogreader.h"
#include "platform/localtime.h"
#include "widgets/messagebox.h"
#include "widgets/plotview.h"

#include <QBuffer>
#include <QByteArray>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Local wall-clock time, which can step back when the clock is changed; EndTime() allows for that.
int64_t NowMs()
{
    const platform::LocalTime t = platform::LocalNow();
    return LocalTimeMs(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

// Counts the view's paints for the window.
class PaintCounter : public QObject {
public:
    PaintCounter(QObject* parent, int& paints) : QObject(parent), m_paints(paints) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        // False lets the paint event go on to the view; true would leave the plot undrawn.
        return false;
    }

private:
    int& m_paints;
};

// The old file stays whole until the new content is complete beside it.
bool SaveReplacing(const QString& path, std::string_view content, QString* reason)
{
    ReplacingFile file;
    std::string why;
    // Commit runs only after a successful Open, and whichever of the two fails supplies the
    // reason.
    if (file.Open(CorePath(path), &why) && file.Commit(content, &why))
        return true;
    if (reason != nullptr)
        *reason = QString::fromStdString(why);
    return false;
}

} // namespace

CMonitorPlot::CMonitorPlot(QWidget* parent)
    : QWidget(parent, Qt::Window), m_view(new CPlotView(this)), m_span(new QComboBox(this)),
      m_pause(new QPushButton(QStringLiteral("&Pause"), this)),
      m_liveButton(new QPushButton(QStringLiteral("&Live"), this)), m_cursor(new QLabel(this)),
      m_source(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Monitor Plot"));
    m_span->addItems({QStringLiteral("Last minute"), QStringLiteral("Last 5 minutes"),
                      QStringLiteral("Last 15 minutes")});
    auto* png = new QPushButton(QStringLiteral("Save P&NG..."), this);
    auto* csv = new QPushButton(QStringLiteral("Save &CSV..."), this);
    auto* open = new QPushButton(QStringLiteral("&Open Log..."), this);
    // Live is enabled only while a log is shown; OpenLog() and ShowLive() switch it and Pause in
    // opposite directions.
    m_liveButton->setEnabled(false);
    // The names the window's help table finds its controls by.
    m_view->setObjectName(QStringLiteral("plotView"));
    m_span->setObjectName(QStringLiteral("plotSpan"));
    m_pause->setObjectName(QStringLiteral("plotPause"));
    m_liveButton->setObjectName(QStringLiteral("plotLive"));
    m_cursor->setObjectName(QStringLiteral("plotCursor"));
    m_source->setObjectName(QStringLiteral("plotSource"));
    png->setObjectName(QStringLiteral("plotPng"));
    csv->setObjectName(QStringLiteral("plotCsv"));
    open->setObjectName(QStringLiteral("plotOpen"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_span);
    bar->addWidget(m_pause);
    bar->addSpacing(12);
    bar->addWidget(open);
    bar->addWidget(m_liveButton);
    bar->addStretch(1);
    bar->addWidget(png);
    bar->addWidget(csv);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_source);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_cursor);
    m_cursor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Keeps one line of height while the label is empty, so the plot does not change size when the
    // first cursor text arrives.
    m_cursor->setMinimumHeight(m_cursor->fontMetrics().height());
    m_source->setText(QStringLiteral("Polls of the Monitor page"));
    resize(760, 560);

    // Connected after the items were added: filling an empty box selects its first item, which
    // would otherwise call SetSpanMinutes() during construction. That first item matches the
    // initial span of 60000 ms.
    connect(m_span, &QComboBox::currentIndexChanged, this, [this](int index) {
        SetSpanMinutes(index == 0 ? 1 : index == 1 ? 5 : 15);
    });
    connect(m_pause, &QPushButton::clicked, this, [this] { SetPaused(!m_paused); });
    connect(m_liveButton, &QPushButton::clicked, this, &CMonitorPlot::ShowLive);
    connect(open, &QPushButton::clicked, this, &CMonitorPlot::OnOpenLog);
    connect(png, &QPushButton::clicked, this, &CMonitorPlot::OnExportPng);
    connect(csv, &QPushButton::clicked, this, &CMonitorPlot::OnExportCsv);
    // The help finds controls by object name, so this has to follow the naming above.
    ApplyMonitorPlotHelp(*this);
    m_view->SetCursorListener([this](const QString& text) { m_cursor->setText(text); });
    m_view->installEventFilter(new PaintCounter(this, m_paints));

    // One shot for each request: the timer rests when no polls come, and 33 ms between frames
    // gives about 30 a second.
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &CMonitorPlot::Redraw);
    Redraw();
}

// The time at the right edge of the plot. A log comes before a pause: it ends at its last sample,
// or at 0 when it has none, even if the live plot was paused when it was opened.
int64_t CMonitorPlot::EndTime() const
{
    if (m_showingLog)
        return m_logSamples.empty() ? 0 : m_logSamples.back().timeMs;
    if (m_paused)
        return m_pausedAt;
    // If the clock was set back since the last poll, now lies before that sample; taking the later
    // time keeps the newest sample within the range.
    return m_live.empty() ? NowMs() : std::max(NowMs(), m_live.back().timeMs);
}

void CMonitorPlot::AddPoll(const PollFields& fields)
{
    m_live.push_back(SampleOf(fields, NowMs()));
    // Age is measured from the newest sample, not from now. With the newest at 1000000 ms, samples
    // before 100000 are dropped and one at exactly 100000 stays. The newest has age 0, so the loop
    // never removes it.
    while (!m_live.empty() && m_live.back().timeMs - m_live.front().timeMs > kKeptMs)
        m_live.pop_front();
    if (!m_showingLog && !m_paused)
        ScheduleRedraw();
}

void CMonitorPlot::ScheduleRedraw()
{
    // A running timer is left alone. Restarting it at each poll would put the frame off again and
    // again, and polls less than 33 ms apart would never be drawn.
    if (!m_frame.isActive())
        m_frame.start();
}

void CMonitorPlot::Redraw()
{
    // Every gauge that has values; the page's boxes decide what is polled.
    m_view->SetContent(&Samples(), GaugeSet().set(), m_spanMs, EndTime());
    m_view->update();
}

void CMonitorPlot::SetPaused(bool paused)
{
    m_paused = paused;
    // Also set on resuming, where EndTime() does not use it. Pausing again while paused moves the
    // frozen end to the present.
    m_pausedAt = NowMs();
    m_pause->setText(paused ? QStringLiteral("&Resume") : QStringLiteral("&Pause"));
    Redraw();
}

void CMonitorPlot::SetSpanMinutes(int minutes)
{
    m_spanMs = int64_t{minutes} * 60000;
    const int index = minutes <= 1 ? 0 : minutes <= 5 ? 1 : 2;
    // Changing the box calls this function again through its signal. The inner call finds the
    // index already right and goes no deeper; without the test the intent would be harder to
    // follow.
    if (m_span->currentIndex() != index)
        m_span->setCurrentIndex(index);
    Redraw();
}

bool CMonitorPlot::OpenLog(const QString& path)
{
    // Both failure returns come before any member is changed, so a file that cannot be shown
    // leaves the current plot as it was.
    const MonitorLogFile log = ReadMonitorLog(CorePath(path));
    if (!log.read) {
        ShowMessage(this, QString::fromStdString(log.error), QMessageBox::Warning);
        return false;
    }
    const MonitorLogContent& content = log.content;
    QString problems;
    for (std::size_t i = 0; i < content.problems.size() && i < 10; ++i)
        problems += QStringLiteral("\nline %1: %2")
                        .arg(content.problems[i].line)
                        .arg(QString::fromStdString(content.problems[i].what));
    // At most ten problems are spelled out, to keep the message short: 14 of them give ten lines
    // and "... and 4 more".
    if (content.problems.size() > 10)
        problems += QStringLiteral("\n... and %1 more").arg(content.problems.size() - 10);
    if (content.Unreadable()) {
        ShowMessage(this, path + QStringLiteral(" cannot be shown:") + problems,
                    QMessageBox::Warning);
        return false;
    }
    m_logSamples.assign(content.samples.begin(), content.samples.end());
    m_showingLog = true;
    m_liveButton->setEnabled(true);
    // A pause has no effect on a log, whose end time is fixed by its last sample.
    m_pause->setEnabled(false);
    m_source->setText(
        QStringLiteral("Monitor log %1: %2 polls").arg(path).arg(m_logSamples.size()));
    // The readable samples are put in the plot before the skipped lines are reported.
    Redraw();
    if (!content.problems.empty())
        ShowMessage(this,
                    path +
                        (content.problems.size() == 1
                             ? QStringLiteral(": 1 line skipped:")
                             : QStringLiteral(": %1 lines skipped:").arg(content.problems.size())) +
                        problems,
                    QMessageBox::Information);
    return true;
}

void CMonitorPlot::ShowLive()
{
    // The pause state is left alone: a plot paused before the log was opened comes back paused at
    // the same end time.
    m_showingLog = false;
    m_logSamples.clear();
    m_liveButton->setEnabled(false);
    m_pause->setEnabled(true);
    m_source->setText(QStringLiteral("Polls of the Monitor page"));
    Redraw();
}

// A gauge gets a column only if at least one visible sample has a value for it, so gauges that
// were not polled leave no empty columns. Columns follow the order of Gauges().
std::string CMonitorPlot::VisibleCsv() const
{
    std::vector<Gauge> gauges;
    const std::vector<Sample> visible = m_view->Visible();
    for (const GaugeInfo& info : Gauges())
        if (std::any_of(visible.begin(), visible.end(),
                        [&](const Sample& s) { return s.Value(info.gauge).has_value(); }))
            gauges.push_back(info.gauge);
    return SamplesCsv(visible, gauges);
}

bool CMonitorPlot::SavePng(const QString& path, QString* reason)
{
    // Made whole in memory first: the file is replaced only by a complete
    // image.
    QByteArray png;
    QBuffer buffer(&png);
    // The view is grabbed at its present size, so resizing the window changes the size of the
    // image.
    if (!buffer.open(QIODevice::WriteOnly) || !m_view->grab().save(&buffer, "PNG")) {
        if (reason != nullptr)
            *reason = path + QStringLiteral(": the image could not be made");
        return false;
    }
    // The length is passed explicitly because PNG data contains zero bytes. The view into the
    // array is valid for the call, as the array lives until the return.
    return SaveReplacing(path, {png.constData(), static_cast<std::size_t>(png.size())}, reason);
}

bool CMonitorPlot::SaveCsv(const QString& path, QString* reason)
{
    return SaveReplacing(path, VisibleCsv(), reason);
}

void CMonitorPlot::OnExportPng()
{
    const QString path = ChosenPath(QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Plot as PNG"), QStringLiteral("monitor-plot.png"),
        QStringLiteral("PNG images (*.png)")));
    QString reason;
    // An empty path ends the command without a message; the reason is read only after a failed
    // save, which has set it.
    if (!path.isEmpty() && !SavePng(path, &reason))
        ShowMessage(this, reason, QMessageBox::Warning);
}

void CMonitorPlot::OnExportCsv()
{
    const QString path = ChosenPath(QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Plot as CSV"), QStringLiteral("monitor-plot.csv"),
        QStringLiteral("CSV files (*.csv)")));
    QString reason;
    if (!path.isEmpty() && !SaveCsv(path, &reason))
        ShowMessage(this, reason, QMessageBox::Warning);
}

void CMonitorPlot::OnOpenLog()
{
    const QString path = ChosenPath(
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Monitor Log"), QString(),
                                     QStringLiteral("Monitor logs (*.log);;All files (*)")));
    // The result is not needed here, since OpenLog() shows its own messages.
    if (!path.isEmpty())
        OpenLog(path);
}
