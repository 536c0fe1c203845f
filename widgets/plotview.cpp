/*
 * Draws a borrowed deque of samples as stacked strips over one time axis. SetContent stores what
 * to show without asking for a repaint; paintEvent then gets the strips from Strips, draws each
 * with DrawStrip and finishes with DrawTimeAxis and the cursor line. XOf and TimeAt convert
 * between time and pixels in opposite directions over the same width, which keeps curves, ticks
 * and mouse lookup lined up. Mouse moves store m_cursorX, pass the nearest sample's text to the
 * listener and schedule a repaint.
 */
#include "widgets/plotview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Holds the value labels, which DrawStrip right-aligns six pixels short of the plot.
constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 12;
constexpr int kTopMargin = 6;
constexpr int kAxisHeight = 22;
constexpr int kStripGap = 8;
// Taken from the strip's own height, so the curve gets that much less.
constexpr int kStripHeader = 16;

// The four units and the flags, in the order the strips stand.
struct StripKind {
    const char* title;
    std::vector<Gauge> gauges;
    // Holds each value until the next sample, starts the scale at 0 and labels it in hexadecimal.
    bool steps;
};

const std::vector<StripKind>& StripKinds()
{
    static const std::vector<StripKind> kinds = {
        {"Throttle Position (%)", {Gauge::ThrottlePosition}, false},
        {"Controller Temperature (\u00B0C)", {Gauge::ControllerTemperature}, false},
        {"Battery Voltage (Volts)", {Gauge::BatteryVoltage}, false},
        {"Current (Amps)", {Gauge::OutputCurrent, Gauge::BatteryCurrent}, false},
        {"Error Flags", {Gauge::ErrorFlags}, true},
    };
    return kinds;
}

// A round step for about `count` grid lines over the range.
double NiceStep(double range, int count)
{
    // The range must be above zero because its logarithm is taken. A range of 23.2 with count 4
    // gives raw 5.8 and magnitude 1, so the step is 10.
    const double raw = range / std::max(1, count);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * magnitude)
            return m * magnitude;
    return 10 * magnitude;
}

QString ClockText(int64_t timeMs, bool seconds)
{
    const std::string iso = IsoTimeText(timeMs); // 2026-12-24T09:31:07.250
    // The time of day starts at position 11: eight characters give 09:31:07, five give 09:31.
    return QString::fromStdString(iso.substr(11, seconds ? 8 : 5));
}

} // namespace

QColor GaugeColor(Gauge gauge)
{
    switch (gauge) {
    case Gauge::ThrottlePosition: return QColor(0x1f, 0x77, 0xb4);
    case Gauge::ControllerTemperature: return QColor(0xd6, 0x27, 0x28);
    case Gauge::BatteryVoltage: return QColor(0x2c, 0xa0, 0x2c);
    case Gauge::OutputCurrent: return QColor(0xff, 0x7f, 0x0e);
    case Gauge::BatteryCurrent: return QColor(0x94, 0x67, 0xbd);
    case Gauge::ErrorFlags: return QColor(0x8c, 0x56, 0x4b);
    }
    return Qt::black;
}

CPlotView::CPlotView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the cursor line would not
    // follow a hovering mouse.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(420, 260);
}

void CPlotView::SetContent(const std::deque<Sample>* samples, GaugeSet gauges, int64_t spanMs,
                           int64_t endMs)
{
    // Only the pointer is kept: the deque must outlive its use here and stay sorted by time, as
    // the searches rely on it. The span is a divisor in XOf and must not be zero.
    m_samples = samples;
    m_gauges = gauges;
    m_spanMs = spanMs;
    m_endMs = endMs;
}

CPlotView::SampleRange CPlotView::VisibleRange() const
{
    // Static, because the returned iterators must still point into a living deque after this
    // function ends.
    static const std::deque<Sample> kNone;
    const std::deque<Sample>& samples = m_samples != nullptr ? *m_samples : kNone;
    // Both ends are inclusive: with an end of 100000 and a span of 60000, samples at exactly 40000
    // and 100000 are in.
    const auto first = std::lower_bound(samples.begin(), samples.end(), m_endMs - m_spanMs,
                                        [](const Sample& s, int64_t t) { return s.timeMs < t; });
    const auto last = std::upper_bound(first, samples.end(), m_endMs,
                                       [](int64_t t, const Sample& s) { return t < s.timeMs; });
    // These iterators point into the caller's deque, so use them before it is next changed.
    return {first, last};
}

std::vector<Sample> CPlotView::Visible() const
{
    const SampleRange range = VisibleRange();
    return {range.begin(), range.end()};
}

std::vector<CPlotView::Strip> CPlotView::Strips() const
{
    std::vector<Strip> strips;
    const SampleRange visible = VisibleRange();
    for (const StripKind& kind : StripKinds()) {
        Strip strip{QString::fromUtf8(kind.title), {}, kind.steps};
        for (Gauge gauge : kind.gauges) {
            if (!m_gauges.test(static_cast<std::size_t>(gauge)))
                continue;
            // A ticked gauge without a single value on screen gets no place, and a strip left with
            // no gauges is dropped, so the others share its height.
            const bool any = std::any_of(visible.begin(), visible.end(), [&](const Sample& s) {
                return s.Value(gauge).has_value();
            });
            if (any)
                strip.gauges.push_back(gauge);
        }
        if (!strip.gauges.empty())
            strips.push_back(strip);
    }
    return strips;
}

std::vector<QString> CPlotView::StripTitles() const
{
    std::vector<QString> titles;
    for (const Strip& strip : Strips())
        titles.push_back(strip.title);
    return titles;
}

QRectF CPlotView::PlotArea() const
{
    return QRectF(kLeftMargin, kTopMargin, width() - kLeftMargin - kRightMargin,
                  height() - kTopMargin - kAxisHeight);
}

double CPlotView::XOf(int64_t timeMs, const QRectF& area) const
{
    // The cast makes this a floating-point division; in integers each time inside the span would
    // land on the left edge.
    const double fraction = static_cast<double>(timeMs - (m_endMs - m_spanMs)) / m_spanMs;
    return area.left() + fraction * area.width();
}

int64_t CPlotView::TimeAt(double x, const QRectF& area) const
{
    return m_endMs - m_spanMs +
           static_cast<int64_t>((x - area.left()) / area.width() * static_cast<double>(m_spanMs));
}

const Sample* CPlotView::NearestSample(int64_t timeMs) const
{
    if (m_samples == nullptr || m_samples->empty())
        return nullptr;
    // Finds the first sample at or after the time, so the nearest is either this one or the one
    // just before it.
    const auto after = std::lower_bound(m_samples->begin(), m_samples->end(), timeMs,
                                        [](const Sample& s, int64_t t) { return s.timeMs < t; });
    const Sample* best = nullptr;
    if (after != m_samples->end())
        best = &*after;
    if (after != m_samples->begin()) {
        const Sample& before = *std::prev(after);
        // A tie goes to the earlier sample: between 1000 and 2000, a time of 1500 picks 1000.
        if (best == nullptr || timeMs - before.timeMs <= best->timeMs - timeMs)
            best = &before;
    }
    // Only a sample close to the mouse: where nothing was polled, nothing
    // is shown.
    const int64_t reach = std::max<int64_t>(m_spanMs / 50, 1);
    // The search covers the whole deque, so a neighbour outside the visible span is turned away
    // here. With a span of 60000 the reach is 1200 ms to either side.
    if (best == nullptr || best->timeMs < m_endMs - m_spanMs || best->timeMs > m_endMs ||
        std::llabs(best->timeMs - timeMs) > reach)
        return nullptr;
    return best;
}

QString CPlotView::CursorText(int x) const
{
    const QRectF area = PlotArea();
    if (x < area.left() || x > area.right())
        return {};
    const Sample* sample = NearestSample(TimeAt(x, area));
    if (sample == nullptr)
        return {};
    // The time shown is the sample's own, with milliseconds, and not the time under the mouse.
    QString text = QString::fromStdString(IsoTimeText(sample->timeMs).substr(11));
    for (const GaugeInfo& info : Gauges()) {
        const std::optional<double>& value = sample->Value(info.gauge);
        // Gauges that are not ticked or were not read in this sample are left out of the text.
        if (!m_gauges.test(static_cast<std::size_t>(info.gauge)) || !value)
            continue;
        text += QStringLiteral("   %1 %2")
                    .arg(QString::fromUtf8(info.label),
                         QString::fromStdString(GaugeText(info.gauge, *value)));
        if (*info.unit)
            text += QStringLiteral(" ") + QString::fromUtf8(info.unit);
    }
    return text;
}

void CPlotView::DrawStrip(QPainter& painter, const Strip& strip, const QRectF& box) const
{
    const QRectF plot(box.left(), box.top() + kStripHeader, box.width(),
                      box.height() - kStripHeader);
    // The title, then each gauge's name in the colour of its line.
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    double x = box.left();
    painter.drawText(QRectF(x, box.top(), box.width(), kStripHeader),
                     Qt::AlignLeft | Qt::AlignVCenter, strip.title);
    x += metrics.horizontalAdvance(strip.title) + 16;
    // A strip with one gauge is already named by its title; only shared strips need a legend.
    if (strip.gauges.size() > 1)
        for (Gauge g : strip.gauges) {
            const QString name = QString::fromUtf8(GetGauge(g).label);
            painter.setPen(QPen(GaugeColor(g), 2));
            painter.drawLine(QPointF(x, box.top() + kStripHeader / 2.0),
                             QPointF(x + 14, box.top() + kStripHeader / 2.0));
            painter.drawText(QRectF(x + 18, box.top(), box.width(), kStripHeader),
                             Qt::AlignLeft | Qt::AlignVCenter, name);
            x += 18 + metrics.horizontalAdvance(name) + 16;
        }

    // The range of what is on screen, with a little room above and below.
    const SampleRange visible = VisibleRange();
    // Strips() admits only gauges with a visible value, so both limits become finite in the loop.
    double low = INFINITY;
    double high = -INFINITY;
    for (const Sample& s : visible)
        for (Gauge g : strip.gauges)
            if (const std::optional<double>& v = s.Value(g)) {
                low = std::min(low, *v);
                high = std::max(high, *v);
            }
    if (strip.steps) {
        // Keeps the zero line in view and gives the strip some height when no flag is set.
        low = 0;
        high = std::max(high, 1.0);
    }
    // A flat line would make yOf divide by zero. A constant 12.5 becomes 11.5 to 13.5, and with
    // the padding 11.34 to 13.66.
    if (high - low < 1e-9) {
        low -= 1;
        high += 1;
    }
    const double pad = (high - low) * 0.08;
    low -= pad;
    high += pad;
    const auto yOf = [&](double v) {
        // Widget y grows downwards, so higher values are subtracted from the bottom.
        return plot.bottom() - (v - low) / (high - low) * plot.height();
    };

    painter.fillRect(plot, palette().color(QPalette::Base));
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    // Flag labels are cast to int, so their step must be a whole number. For the range -0.08 to
    // 1.08 NiceStep gives 0.5, which rounds to 1, with lines at 0x00 and 0x01.
    const double step =
        strip.steps ? std::max(1.0, std::round(NiceStep(high - low, 4))) : NiceStep(high - low, 4);
    // Starts at the first multiple of the step inside the range, so labels fall on round values:
    // 11.34 to 13.66 with step 1 gives 12 and 13.
    for (double v = std::ceil(low / step) * step; v <= high; v += step) {
        const double y = yOf(v);
        painter.setPen(QColor(0xe4, 0xe4, 0xe4));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette().color(QPalette::WindowText));
        const QString label =
            strip.steps ? QStringLiteral("0x%1").arg(static_cast<int>(v), 2, 16, QLatin1Char('0'))
                        : QString::number(v, 'g', 6);
        painter.drawText(QRectF(0, y - 8, kLeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         label);
    }
    painter.setPen(QColor(0xb0, 0xb0, 0xb0));
    painter.drawRect(plot);

    // Confines the clip and the smoothing to these curves; a clip left in place would cut off the
    // next strip's title and labels.
    painter.save();
    painter.setClipRect(plot);
    // Smoothing costs more than it shows once the points stand closer
    // than a pixel or two.
    painter.setRenderHint(QPainter::Antialiasing,
                          static_cast<double>(visible.size()) < plot.width() / 2);
    for (Gauge g : strip.gauges) {
        QPainterPath path;
        bool started = false;
        double lastY = 0;
        for (const Sample& s : visible) {
            const std::optional<double>& v = s.Value(g);
            if (!v) {
                started = false; // a gap where the gauge was not read
                continue;
            }
            const QPointF p(XOf(s.timeMs, plot), yOf(*v));
            // The first point after a gap only moves the pen, so no line bridges the gap. In a
            // step strip the line runs level at the old value up to the new time, then goes
            // straight up or down.
            if (!started)
                path.moveTo(p);
            else if (strip.steps)
                path.lineTo(p.x(), lastY), path.lineTo(p);
            else
                path.lineTo(p);
            started = true;
            lastY = p.y();
        }
        painter.setPen(QPen(GaugeColor(g), 1.6));
        painter.drawPath(path);
    }
    painter.restore();
}

void CPlotView::DrawTimeAxis(QPainter& painter, const QRectF& area) const
{
    const int64_t start = m_endMs - m_spanMs;
    int64_t step = 10000;
    // The first step that fits wins: a span of 60000 gives 12 for 5000 and 6 for 10000, so ticks
    // stand 10 seconds apart.
    for (int64_t s : {5000, 10000, 15000, 30000, 60000, 120000, 300000})
        if (m_spanMs / s <= 8) {
            step = s;
            break;
        }
    painter.setPen(palette().color(QPalette::WindowText));
    // Ticks lie on multiples of the step, so they stay at the same clock times as the span moves
    // on. A start of 123456 with step 10000 puts the first at 130000.
    for (int64_t t = (start / step + 1) * step; t <= m_endMs; t += step) {
        const double x = XOf(t, area);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
        painter.drawText(QRectF(x - 40, area.bottom() + 4, 80, kAxisHeight - 4),
                         Qt::AlignHCenter | Qt::AlignTop, ClockText(t, step < 60000));
    }
}

void CPlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRectF area = PlotArea();
    const std::vector<Strip> strips = Strips();
    if (strips.empty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Nothing to show yet: tick gauges and press Start on the "
                                        "Monitor page, or open a monitor log."));
        // Leaving here also protects the height below, which divides by the number of strips and
        // subtracts one from that unsigned count.
        return;
    }
    // The gaps come off first: an area 232 high with three strips gives (232 - 16) / 3 = 72 each.
    const double height =
        (area.height() - kStripGap * static_cast<double>(strips.size() - 1)) / strips.size();
    for (std::size_t i = 0; i < strips.size(); ++i)
        DrawStrip(painter, strips[i],
                  QRectF(area.left(), area.top() + i * (height + kStripGap), area.width(), height));
    DrawTimeAxis(painter, area);

    // Drawn last so that it lies over the strips. The line stands at the mouse itself, while the
    // text belongs to the nearest sample.
    if (m_cursorX && *m_cursorX >= area.left() && *m_cursorX <= area.right()) {
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1, Qt::DashLine));
        painter.drawLine(QPointF(*m_cursorX, area.top()), QPointF(*m_cursorX, area.bottom()));
    }
}

void CPlotView::mouseMoveEvent(QMouseEvent* event)
{
    m_cursorX = static_cast<int>(event->position().x());
    // Calling an empty std::function throws, so a view without a listener must skip this.
    if (m_cursorListener)
        m_cursorListener(CursorText(*m_cursorX));
    update();
}

void CPlotView::leaveEvent(QEvent*)
{
    m_cursorX.reset();
    // An empty text is also what the listener gets when no sample is near the mouse.
    if (m_cursorListener)
        m_cursorListener(QString());
    update();
}
