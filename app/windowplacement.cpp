/*
 * Keeps a frame where it is if one screen shows enough of its top band, and otherwise shifts it
 * onto the nearest screen. Coordinates are inclusive, as QRect's right() and bottom() are.
 */
#include "app/windowplacement.h"

#include <algorithm>
#include <limits>

namespace {

// Enough of the caption to take hold of with the mouse.
constexpr int kGrabWidth = 48;

bool BandOnScreen(const QRect& frame, int bandHeight, const QRect& screen)
{
    const QRect band(frame.topLeft(), QSize(frame.width(), std::max(bandHeight, 1)));
    const QRect seen = band.intersected(screen);
    // The band's full height must show, and 48 pixels of its width, or all of a narrower frame.
    return seen.width() >= std::min(kGrabWidth, frame.width()) && seen.height() == band.height();
}

long long DistanceSquared(const QRect& a, const QRect& b)
{
    // The gap is 0 where the spans overlap; long long keeps the squares from overflowing.
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

int Into(int start, int length, int low, int high)
{
    // On 0 to 1919, start 1900 with length 800 gives 1120; length 2500 gives -580, raised to 0.
    return std::max(low, std::min(start, high - length + 1));
}

} // namespace

QPoint VisibleFramePosition(const QRect& frame, int bandHeight, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame.topLeft();
    for (const QRect& screen : screens)
        if (BandOnScreen(frame, bandHeight, screen))
            return frame.topLeft();

    const QRect* nearest = &screens.front();
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        const long long distance = DistanceSquared(frame, screen);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    return {Into(frame.left(), frame.width(), nearest->left(), nearest->right()),
            Into(frame.top(), frame.height(), nearest->top(), nearest->bottom())};
}
