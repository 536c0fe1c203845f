/*
 * Reads, shows and writes the controller's throttle sensor type and response curve. The curve
 * state is two pointers into one curve list: m_stored is the curve the controller is believed to
 * hold, m_chosen the one picked, and null means none known. A complete read sets both to the
 * recognised curve, a click moves only m_chosen, and a complete write brings m_stored up to it.
 * The sensor works alike, with the checked button compared against m_storedSensor. UpdateButtons
 * then derives from this state what can be chosen, whether Set is enabled and which choices are
 * marked.
 */
#include "pages/throttle.h"

#include "ui_throttle.h"

#include "dialogs/longoperation.h"
#include "link/link.h"
#include "link/zelexception.h"
#include "log/log.h"
#include "model/messagetext.h"
#include "pages/pagehelp.h"
#include "pages/propsheet.h"
#include "widgets/controlid.h"
#include "widgets/dialogfont.h"
#include "widgets/messagebox.h"
#include "widgets/symbollabel.h"
#include "widgets/unwrittenmark.h"
#include "widgets/waitcursor.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr char kNotCompletelyWritten[] = "Throttle table not completely written";

// The curve-list entries in the order of the response buttons.
const ThrottleCurve& CurveOfButton(const CurveList& curves, int index)
{
    // The index is the button's id in m_curveGroup: 0 to 3 are the built-in curves, and 4, like
    // any other value, gives Custom. The result refers to the list's own entry, because callers
    // compare addresses.
    switch (index) {
    case 0: return curves.Linear();
    case 1: return curves.SCurve();
    case 2: return curves.Progressive();
    case 3: return curves.Inductive();
    default: return curves.Custom();
    }
}

} // namespace

CThrottle::CThrottle(CLink& link, CLongOperations* operations, QWidget* parent)
    : CPage(link, QString(), parent), m_ui(std::make_unique<Ui::CThrottle>()),
      m_operations(operations != nullptr ? *operations : m_ownOperations), m_table(link),
      m_sensor(link)
{
    m_ui->setupUi(this);
    setFont(DialogFont());
    GrowToText(*this);
    // Label 0 goes with sensor button 0 and label 1 with button 1; MarkUnwrittenChoices relies on
    // that order. ApplyThrottleHelp has rows for both, so they are attached before it runs.
    m_symbolLabels = {CSymbolLabel::Attach(*this, throttlepage::kSymbolLabel0To5k,
                                           throttlepage::kSensorButtons[0]),
                      CSymbolLabel::Attach(*this, throttlepage::kSymbolLabel5kTo0,
                                           throttlepage::kSensorButtons[1])};

    // Two groups of buttons on one page: each its own exclusive group.
    for (std::size_t i = 0; i < m_sensorButtons.size(); ++i) {
        m_sensorButtons[i] = TemplateControl<QRadioButton>(*this, throttlepage::kSensorButtons[i]);
        m_sensorGroup.addButton(m_sensorButtons[i], static_cast<int>(i));
    }
    for (std::size_t i = 0; i < m_curveButtons.size(); ++i) {
        m_curveButtons[i] = TemplateControl<QRadioButton>(*this, throttlepage::kCurveButtons[i]);
        m_curveGroup.addButton(m_curveButtons[i], static_cast<int>(i));
    }
    m_set = TemplateControl<QPushButton>(*this, throttlepage::kSet);
    m_graph = TemplateControl<QFrame>(*this, throttlepage::kGraph);
    // The page draws the curve under the frame, which draws only its border.
    m_graph->setAttribute(Qt::WA_TransparentForMouseEvents);

    // idClicked comes from clicks, not from setChecked, so ShowCurve and ShowSensor can set
    // buttons without it counting as a choice.
    connect(&m_curveGroup, &QButtonGroup::idClicked, this, &CThrottle::OnCurveClicked);
    connect(&m_sensorGroup, &QButtonGroup::idClicked, this, [this] { OnSensorClicked(); });
    connect(m_set, &QPushButton::clicked, this, &CThrottle::WriteThrottleTable);
    connect(TemplateControl<QPushButton>(*this, throttlepage::kRefresh), &QPushButton::clicked,
            this, &CThrottle::ReadThrottleTable);
    ApplyThrottleHelp(*this);
    UpdateButtons();
}

// Defined where ui_throttle.h has made Ui::CThrottle a complete type, which deleting m_ui needs.
CThrottle::~CThrottle() = default;

// QTabWidget keeps its pages in an inner stacked widget, so the sheet is not the direct parent and
// the chain has to be climbed. Null for a page outside a sheet.
QWidget* CThrottle::Sheet() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sheet = qobject_cast<CPropSheet*>(w))
            return sheet;
    return nullptr;
}

// ReadThrottleTable sets m_readOnce before its first request, so a failed or cancelled read is not
// repeated at each tab change; Refresh has to ask again.
void CThrottle::OnSetActive()
{
    if (!m_readOnce)
        ReadThrottleTable();
    else
        RedrawGraph();
}

void CThrottle::ShowSensor(uint8_t code)
{
    // Exclusive groups cannot uncheck their last button by themselves.
    m_sensorGroup.setExclusive(false);
    // A code that no button stands for leaves them all unchecked, and CheckedSensorCode then
    // returns nothing.
    for (std::size_t i = 0; i < m_sensorButtons.size(); ++i)
        m_sensorButtons[i]->setChecked(throttlepage::kSensorCodes[i] == code);
    m_sensorGroup.setExclusive(true);
    for (CSymbolLabel* label : m_symbolLabels)
        label->update();
}

// Matches by address, not by content, so the pointer must come from m_curves. Null unchecks every
// button.
void CThrottle::ShowCurve(const ThrottleCurve* curve)
{
    m_curveGroup.setExclusive(false);
    for (std::size_t i = 0; i < m_curveButtons.size(); ++i)
        m_curveButtons[i]->setChecked(curve != nullptr &&
                                      &CurveOfButton(m_curves, static_cast<int>(i)) == curve);
    m_curveGroup.setExclusive(true);
}

std::optional<uint8_t> CThrottle::CheckedSensorCode() const
{
    for (std::size_t i = 0; i < m_sensorButtons.size(); ++i)
        if (m_sensorButtons[i]->isChecked())
            return throttlepage::kSensorCodes[i];
    return std::nullopt;
}

void CThrottle::ReadThrottleTable()
{
    m_readOnce = true;
    // Until the whole table has been read the page knows no curve of the
    // controller's, so "Custom" holds nothing that could be chosen.
    m_stored = nullptr;
    m_chosen = nullptr;
    ShowCurve(nullptr);
    CWaitCursor wait;
    bool complete = false;
    try {
        // The sensor comes before the table, so cancelling the table read still leaves the new
        // sensor type shown and recorded. If this read throws, m_storedSensor keeps its earlier
        // value.
        const uint8_t code = m_sensor.ReadType();
        m_storedSensor = code;
        ShowSensor(code);
        const bool mayChange = m_sensor.ReadTypeMayChange();
        for (QRadioButton* button : m_sensorButtons)
            button->setEnabled(mayChange);
        {
            CLongOperation operation(window(), Sheet(), m_operations, Link(),
                                     QStringLiteral("Reading Throttle Table..."));
            complete = m_table.Read(m_curves, &operation.Progress());
        }
    } catch (const CCancelledException&) {
        // Cancelled before the table: a read that did not complete.
    } catch (const CZelException&) {
        // Entries read before the failure must not pass for a custom curve. Both curve pointers
        // are still null here, so the redraw leaves the graph empty.
        m_curves.ClearCustom();
        RedrawGraph();
        Q_EMIT Outcome(QString::fromLatin1(kNotResponding));
        ShowNotResponding(this);
        return;
    }
    if (complete) {
        const ThrottleCurve& recognised = m_curves.Recognise();
        m_stored = &recognised;
        m_chosen = &recognised;
        ShowCurve(m_chosen);
    } else {
        // The entries read so far are no table the controller holds.
        m_curves.ClearCustom();
    }
    RedrawGraph();
    Q_EMIT Outcome(complete ? QStringLiteral("Throttle sensor and curve read")
                            : QStringLiteral("Throttle sensor and curve read cancelled"));
}

// Writes the table first, then the sensor type. A table write that got no answer skips the sensor;
// one that was cancelled does not, and is reported at the end.
void CThrottle::WriteThrottleTable()
{
    if (!Link().IsOpen())
        return;
    CWaitCursor wait;
    ThrottleTable::Written written; // complete when the curve needs no write
    bool answered = true;
    try {
        // Only a built-in curve is ever written: "Custom" is the table the
        // controller holds, chosen only while the page holds it whole.
        if (m_chosen != nullptr && m_chosen != m_stored && m_chosen != &m_curves.Custom()) {
            {
                CLongOperation operation(window(), Sheet(), m_operations, Link(),
                                         QStringLiteral("Writing Throttle Table..."));
                written = m_table.Write(*m_chosen, &operation.Progress());
            }
            // A table cut short holds no curve the page can name; one that
            // failed before its first confirmed entry is taken as it was.
            if (written.Complete())
                m_stored = m_chosen;
            else if (written.end == ThrottleTable::Written::End::Cancelled || written.entries > 0)
                m_stored = nullptr;
        }
        answered = written.end != ThrottleTable::Written::End::NotResponding;
        if (answered) {
            const uint8_t code = CheckedSensorCode().value_or(kSensorNone);
            m_sensor.WriteType(code);
            // Recorded only after WriteType has returned: if it throws, the old code stays and a
            // changed sensor still counts as unwritten.
            m_storedSensor = code;
        }
    } catch (const CZelException&) {
        answered = false;
    }
    UpdateButtons();
    if (!answered) {
        Q_EMIT Outcome(QString::fromLatin1(kNotResponding));
        ShowNotResponding(this);
        return;
    }
    Q_EMIT Outcome(written.Complete() ? QStringLiteral("Throttle sensor and curve") +
                                            QString::fromLatin1(kWrittenAndVerified)
                                      : QString::fromLatin1(kNotCompletelyWritten));
    if (!written.Complete()) {
        Link().Log().Log(2, "%s: %s", kNotCompletelyWritten, written.RewrittenText().c_str());
        ShowMessage(this, QString::fromLatin1(kNotCompletelyWritten), QMessageBox::Warning);
    }
}

void CThrottle::OnCurveClicked(int index)
{
    m_chosen = &CurveOfButton(m_curves, index);
    RedrawGraph();
}

void CThrottle::OnSensorClicked()
{
    for (CSymbolLabel* label : m_symbolLabels)
        label->update();
    UpdateButtons();
}

void CThrottle::UpdateButtons()
{
    // Custom can be picked only while the controller holds it; writing a built-in curve over it
    // disables the button.
    m_curveButtons[4]->setEnabled(m_stored == &m_curves.Custom());
    // Two null pointers, as after a failed read, count as no difference. After a cancelled write
    // only m_stored is null, so Set stays enabled for another try.
    bool enable = m_chosen != m_stored;
    if (!enable) {
        // A stored code that no button shows (or none known yet) differs
        // from any checked one.
        const std::optional<uint8_t> checked = CheckedSensorCode();
        const bool shown = m_storedSensor.has_value() && SensorTypeName(*m_storedSensor) != nullptr;
        enable = shown ? checked != m_storedSensor : checked.has_value();
    }
    m_set->setEnabled(enable);
    MarkUnwrittenChoices();
}

void CThrottle::MarkUnwrittenChoices()
{
    const bool curveDiffers = m_chosen != nullptr && m_chosen != m_stored;
    for (QRadioButton* button : m_curveButtons)
        MarkUnwritten(*button, curveDiffers && button->isChecked(), false);
    const std::optional<uint8_t> checked = CheckedSensorCode();
    const bool sensorDiffers = checked && checked != m_storedSensor;
    for (std::size_t i = 0; i < m_sensorButtons.size(); ++i) {
        const bool mark = sensorDiffers && m_sensorButtons[i]->isChecked();
        MarkUnwritten(*m_sensorButtons[i], mark, false);
        if (i < m_symbolLabels.size())
            MarkUnwritten(*m_symbolLabels[i], mark, false);
    }
}

// repaint() draws at once instead of waiting for the event loop, so the new state is visible
// before a message that may follow.
void CThrottle::RedrawGraph()
{
    update(m_graph->geometry());
    repaint(m_graph->geometry());
    UpdateButtons();
}

void CThrottle::paintEvent(QPaintEvent* event)
{
    CPage::paintEvent(event);
    if (m_chosen == nullptr)
        return;
    // The frame's client area; a value goes to row h - y*h/255, so 0 lies
    // just below the visible rows.
    const QRect client = m_graph->contentsRect().translated(m_graph->pos());
    const int w = client.width();
    const int h = client.height();
    QPolygon line;
    // Multiplying before dividing keeps the integer scaling exact to the pixel. With w = 200 and h
    // = 100, entry 51 lands in column 51 * 200 / 255 = 40, and a value of 128 in row 100 - 50 =
    // 50; 255 gives the top row, 0.
    const ThrottleCurve::Table& values = m_chosen->Values();
    for (int i = 0; i < ThrottleCurve::kEntries; ++i)
        line << QPoint(client.left() + i * w / 255,
                       client.top() + h - values[static_cast<std::size_t>(i)] * h / 255);
    QPainter painter(this);
    // Cuts off points outside the frame's inside, such as value 0 on row h, so the line cannot run
    // into the border.
    painter.setClipRect(client);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPolyline(line);
}
