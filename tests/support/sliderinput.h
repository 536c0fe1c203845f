#pragma once

#include <QPoint>
#include <QRect>

class QSlider;

// Drives a slider with the mouse the way a user does, through the window
// system's input path (so a modal box blocks it as it would a user), at
// pixel positions worked out from the slider's style the way the slider
// itself maps pixels to values.
namespace sliderinput {

QRect Handle(const QSlider& slider);
QRect Groove(const QSlider& slider);

// The slider value a drag would reach with the thumb's left edge at x.
int ValueAt(const QSlider& slider, int x);

// Presses on the middle of the thumb, moves so the thumb stands at the
// pixel closest to the value, and (unless told not to) lets go there.
// Returns the value the pixel stands for, which on a slider with more
// values than pixels may lie next to the one asked for.
int Drag(QSlider& slider, int value, bool release = true);

// A click in the channel, to the right of the thumb when up, else to the
// left; the button stays down until Release.
void PressChannel(QSlider& slider, bool up);
void Release(QSlider& slider);

// Presses on the thumb and lets go without moving.
void ClickThumb(QSlider& slider);

} // namespace sliderinput
