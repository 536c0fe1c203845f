#include "widgets/trackbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

} // namespace

CTrackBar::CTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    connect(this, &QAbstractSlider::actionTriggered, this, &CTrackBar::OnActionTriggered);
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { Report(Reported::Released); });
}

CTrackBar::InputScope::~InputScope()
{
    if (--m_bar.m_inputDepth == 0)
        m_bar.SendPending();
}

void CTrackBar::CancelInteraction()
{
    // The slider's own release handling is the one way to clear the pressed
    // part of the slider (thumb or channel) and its repeat timer together.
    // It is safe here because no notification is sent while the slider is
    // still handling its event: position and value agree, so letting go of
    // the thumb moves nothing.
    m_cancelling = true;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QSlider::mouseReleaseEvent(&release);
    m_cancelling = false;
}

void CTrackBar::mousePressEvent(QMouseEvent* event)
{
    InputScope scope(*this);
    QSlider::mousePressEvent(event);
}

void CTrackBar::mouseMoveEvent(QMouseEvent* event)
{
    InputScope scope(*this);
    QSlider::mouseMoveEvent(event);
}

void CTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    {
        InputScope scope(*this);
        QSlider::mouseReleaseEvent(event);
    }
    // The slider ignores a release when nothing of it was pressed, such as
    // after CancelInteraction.
    if (event->isAccepted())
        Q_EMIT Notified(Notification::EndOfInteraction, value());
}

void CTrackBar::keyPressEvent(QKeyEvent* event)
{
    InputScope scope(*this);
    QSlider::keyPressEvent(event);
}

void CTrackBar::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    if (IsNavigationKey(event->key()) && !event->isAutoRepeat())
        Q_EMIT Notified(Notification::EndOfInteraction, value());
}

void CTrackBar::wheelEvent(QWheelEvent* event)
{
    bool stepped = false;
    {
        InputScope scope(*this);
        QSlider::wheelEvent(event);
        stepped = !m_pending.empty();
    }
    if (stepped)
        Q_EMIT Notified(Notification::EndOfInteraction, value());
}

void CTrackBar::timerEvent(QTimerEvent* event)
{
    InputScope scope(*this);
    QSlider::timerEvent(event);
}

void CTrackBar::OnActionTriggered(int action)
{
    if (action != SliderNoAction)
        Report(action == SliderMove ? Reported::Move : Reported::Step);
}

void CTrackBar::Report(Reported what)
{
    if (m_cancelling)
        return;
    if (m_pending.empty() || m_pending.back() != what)
        m_pending.push_back(what);
    if (m_inputDepth == 0)
        SendPending();
}

void CTrackBar::SendPending()
{
    // Taken first: a handler may cause reports of its own.
    const std::vector<Reported> pending = std::move(m_pending);
    m_pending.clear();
    for (Reported what : pending) {
        Notification kind = Notification::Step;
        if (what == Reported::Released)
            kind = Notification::DragFinal;
        else if (what == Reported::Move && isSliderDown())
            kind = Notification::DragInProgress;
        // The slider has applied the action by now, so this is its value;
        // while an action not caused by input is still being triggered (a
        // direct triggerAction call) it is the position that becomes the
        // value right after.
        Q_EMIT Notified(kind, sliderPosition());
    }
}

void CTrackBar::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), kFocusFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int inset = kFocusFrameWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}
