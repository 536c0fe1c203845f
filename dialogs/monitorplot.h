#pragma once

#include "monitor/sample.h"

#include <QTimer>
#include <QWidget>

#include <deque>

class CPlotView;
class QComboBox;
class QLabel;
class QPushButton;

// The "Monitor Plot" window: the polls of the Monitor page over the last 1,
// 5 or 15 minutes, drawn as they come (no transaction of its own), or a
// monitor log recorded earlier. It can pause, show the values under the
// mouse, and save what it shows as PNG or CSV.
//
// Repainting is coalesced to at most 30 times a second, so that a poller at
// "Continuous" costs one paint per frame, not one per poll.
//
// Everything here runs on the user-interface thread.
class CMonitorPlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int64_t kKeptMs = 15 * 60 * 1000;
    static constexpr int kFrameMs = 33;

    explicit CMonitorPlot(QWidget* parent = nullptr);

    // One poll of the page, shown unless a monitor log is shown.
    void AddPoll(const PollFields& fields);
    // Shows a monitor log instead of the polls; false (with a message) when
    // the file cannot be read or holds no monitor log. Bad lines are
    // skipped and reported with their numbers.
    bool OpenLog(const QString& path);
    // Back to the polls.
    void ShowLive();

    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused);
    void SetSpanMinutes(int minutes);
    const std::deque<Sample>& Samples() const { return m_showingLog ? m_logSamples : m_live; }
    CPlotView& View() { return *m_view; }

    // What Export CSV writes: the samples on screen.
    std::string VisibleCsv() const;
    // The plot as a PNG image, or what it shows as CSV, put in place of
    // the file in one step: a save that fails leaves the old file as it
    // was. False with "PATH: REASON" where asked for.
    bool SavePng(const QString& path, QString* reason = nullptr);
    bool SaveCsv(const QString& path, QString* reason = nullptr);

    // How many paints the plot has had (for measuring).
    int Paints() const { return m_paints; }

private:
    void Redraw();
    void ScheduleRedraw();
    void OnExportPng();
    void OnExportCsv();
    void OnOpenLog();
    int64_t EndTime() const;

    CPlotView* m_view;
    QComboBox* m_span;
    QPushButton* m_pause;
    QPushButton* m_liveButton;
    QLabel* m_cursor;
    QLabel* m_source;
    QTimer m_frame;
    std::deque<Sample> m_live;
    std::deque<Sample> m_logSamples;
    bool m_showingLog = false;
    bool m_paused = false;
    int64_t m_pausedAt = 0;
    int64_t m_spanMs = 60000;
    int m_paints = 0;
};
