#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where the main window goes so that the technician can see it and grab it
// by its caption: where it asks to be, when the top band of the frame (the
// caption and the menu bar, bandHeight pixels high) lies on a screen far
// enough to be grabbed; otherwise moved onto the screen nearest to it, as
// far as it needs to go to lie wholly on that screen (or to have its top
// left corner on it, where it is larger than the screen). With no screen at
// all the frame stays where it is.
QPoint VisibleFramePosition(const QRect& frame, int bandHeight, const QList<QRect>& screens);
