/*
 * Turns the style's geometry of a slider into pixel positions and sends mouse events there. Option
 * describes the slider to its style, SubControl asks the style for a rectangle, and ValueAt maps a
 * pixel back to a value, which Drag uses to search for its target. The geometry is asked for anew
 * in each call, so it follows the slider as it moves. The positions run along x, for horizontal
 * sliders.
 */
#include "tests/support/sliderinput.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstdlib>

namespace sliderinput {

namespace {

QStyleOptionSlider Option(const QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider.orientation();
    option.maximum = slider.maximum();
    option.minimum = slider.minimum();
    option.tickPosition = static_cast<QSlider::TickPosition>(slider.tickPosition());
    option.tickInterval = slider.tickInterval();
    option.upsideDown = slider.invertedAppearance();
    // Replaces the direction initFrom took from the widget, so that only upsideDown mirrors the
    // slider.
    option.direction = Qt::LeftToRight;
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.state |= QStyle::State_Horizontal;
    return option;
}

QRect SubControl(const QSlider& slider, QStyle::SubControl control)
{
    const QStyleOptionSlider option = Option(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, control, &slider);
}

} // namespace

QRect Handle(const QSlider& slider)
{
    return SubControl(slider, QStyle::SC_SliderHandle);
}

QRect Groove(const QSlider& slider)
{
    return SubControl(slider, QStyle::SC_SliderGroove);
}

int ValueAt(const QSlider& slider, int x)
{
    const QRect groove = Groove(slider);
    const int length = Handle(slider).width();
    const int first = groove.x();
    // The furthest left edge at which the thumb still fits. QRect::right() is x + width - 1, hence
    // the + 1: a groove from 0 to 99 and a thumb 10 wide give 90, and on a range of 0 to 180 x =
    // 45 then stands for 90.
    const int last = groove.right() - length + 1;
    return QStyle::sliderValueFromPosition(slider.minimum(), slider.maximum(), x - first,
                                           last - first, slider.invertedAppearance());
}

int Drag(QSlider& slider, int value, bool release)
{
    const QRect handle = Handle(slider);
    const QPoint grip = handle.center();
    // ValueAt counts from the thumb's left edge but the mouse holds its middle; this distance is
    // added back for the target.
    const int offset = grip.x() - handle.left();
    int bestX = handle.left();
    // Tries each pixel of the width. Only a strictly closer one wins, so on a tie the thumb's
    // present place, or else the leftmost pixel, is kept.
    for (int x = 0; x < slider.width(); ++x)
        if (std::abs(ValueAt(slider, x) - value) < std::abs(ValueAt(slider, bestX) - value))
            bestX = x;
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, grip);
    const QPoint target(bestX + offset, grip.y());
    QTest::mouseMove(&slider, target);
    if (release)
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, target);
    return ValueAt(slider, bestX);
}

void PressChannel(QSlider& slider, bool up)
{
    const QRect handle = Handle(slider);
    const QRect groove = Groove(slider);
    // Halfway between the thumb and the groove's end: a thumb ending at 29 in a groove ending at
    // 99 is pressed at 64.
    const int x = up ? (handle.right() + groove.right()) / 2 : (groove.left() + handle.left()) / 2;
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, handle.center().y()));
}

void Release(QSlider& slider)
{
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier,
                        QPoint(slider.width() / 2, slider.height() / 2));
}

void ClickThumb(QSlider& slider)
{
    const QPoint grip = Handle(slider).center();
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, grip);
}

} // namespace sliderinput
