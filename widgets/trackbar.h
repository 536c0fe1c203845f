#pragma once

#include <QSlider>

#include <vector>

// A horizontal slider that tells its owner what the user does with it in the
// four kinds of notification that the page's rules are written against:
//
//   Step              an arrow, Page Up/Down, Home or End key; a click in the
//                     channel beside the thumb and each auto-repeat of it
//                     while the button is held; a turn of the mouse wheel
//                     (actionTriggered with a step action, or SliderMove
//                     while the thumb is not held)
//   DragInProgress    the thumb moved under the mouse; carries the thumb's
//                     position (actionTriggered(SliderMove) while the thumb
//                     is held, sliderMoved's moment)
//   DragFinal         the thumb was let go (sliderReleased); carries the
//                     final position
//   EndOfInteraction  the key or mouse button that did the above was
//                     released (a key release that is not an auto-repeat, a
//                     mouse release the slider took); after a wheel turn at
//                     once, since a wheel has nothing to release
//
// Every notification is sent after the slider has handled the event that
// caused it, with the new position applied (value() == position), so a
// handler may move the slider, or open a modal box, without running into
// the slider's own processing. A handler that opens a modal box calls
// CancelInteraction first: the box takes the mouse and the keyboard, so the
// slider would never see the button release that ends a drag, or that stops
// the auto-repeat of a click in the channel (which would otherwise go on
// stepping, and warning, behind the box).
class CTrackBar : public QSlider {
    Q_OBJECT
public:
    enum class Notification { Step, DragInProgress, DragFinal, EndOfInteraction };

    // The frame the bar draws around itself while it has the focus, in the
    // palette's highlight colour.
    static constexpr int kFocusFrameWidth = 2;

    explicit CTrackBar(QWidget* parent = nullptr);

    // Lets go of the thumb and stops the auto-repeat, without a notification.
    void CancelInteraction();

Q_SIGNALS:
    void Notified(CTrackBar::Notification kind, int position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // The style's own focus mark on a slider is faint (Fusion tints the
    // handle only); with the keyboard the technician must see at a glance
    // which slider the arrows move, so the bar frames itself while it has
    // the focus.
    void paintEvent(QPaintEvent* event) override;

private:
    // Collects what the slider reports while it handles one input event, and
    // sends it once the handling is over.
    class InputScope {
    public:
        explicit InputScope(CTrackBar& bar) : m_bar(bar) { ++m_bar.m_inputDepth; }
        ~InputScope();
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        CTrackBar& m_bar;
    };

    // What the slider reported; a move becomes a drag or a step when it is
    // sent, by whether the thumb is held once the event has been handled.
    enum class Reported { Step, Move, Released };

    void OnActionTriggered(int action);
    void Report(Reported what);
    void SendPending();

    int m_inputDepth = 0;
    bool m_cancelling = false;
    // In order; the same report twice in a row is sent once (a press that
    // sets the position reports its move twice), since every notification
    // of one event carries the same position, the one the event left.
    std::vector<Reported> m_pending;
};
