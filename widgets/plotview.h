#pragma once

#include "monitor/sample.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <ranges>
#include <vector>

// The drawing of the Monitor Plot: the samples of the chosen gauges over the
// last span of time, one strip per unit (percent, degrees, volts, amperes,
// and the error flags as steps), a time axis under them, and, under the
// mouse, a cursor line with every value at that moment.
//
// It draws what it is given and keeps no samples of its own; the window
// that owns it decides when to repaint.
class CPlotView : public QWidget {
public:
    explicit CPlotView(QWidget* parent = nullptr);

    // The samples in time order, the gauges to draw, the span in
    // milliseconds, and the time at the right edge.
    void SetContent(const std::deque<Sample>* samples, GaugeSet gauges, int64_t spanMs,
                    int64_t endMs);
    using SampleRange = std::ranges::subrange<std::deque<Sample>::const_iterator>;
    // The samples in the span on screen, in time order: a view of those
    // given, found by halving (a paint looks at it once per strip), and a
    // copy of them.
    SampleRange VisibleRange() const;
    std::vector<Sample> Visible() const;
    // Which strips hold something: one entry per strip drawn.
    std::vector<QString> StripTitles() const;
    // The text the cursor shows at the widget's x, or nothing.
    QString CursorText(int x) const;
    // Told the cursor's text each time the mouse moves over the plot.
    void SetCursorListener(std::function<void(const QString&)> listener)
    {
        m_cursorListener = std::move(listener);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Strip {
        QString title;
        std::vector<Gauge> gauges;
        bool steps;
    };
    std::vector<Strip> Strips() const;
    QRectF PlotArea() const;
    double XOf(int64_t timeMs, const QRectF& area) const;
    int64_t TimeAt(double x, const QRectF& area) const;
    const Sample* NearestSample(int64_t timeMs) const;
    void DrawStrip(QPainter& painter, const Strip& strip, const QRectF& box) const;
    void DrawTimeAxis(QPainter& painter, const QRectF& area) const;

    const std::deque<Sample>* m_samples = nullptr;
    GaugeSet m_gauges;
    int64_t m_spanMs = 60000;
    int64_t m_endMs = 0;
    std::optional<int> m_cursorX;
    std::function<void(const QString&)> m_cursorListener;
};

// The colour each gauge is drawn in, here and in the window's legend.
QColor GaugeColor(Gauge gauge);
