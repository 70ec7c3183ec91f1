#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of top-left `place` and `size` goes so that the user can see and reach all of it:
// inside the available area (without panels) of the screen that holds most of it, or of the primary
// screen (`availableAreas` first) when it lies on none. A window larger than that area is made as
// large as the area less `frame` (what the window manager adds around it: caption and borders), so
// that the frame fits as well; one that sticks out is moved in just as far as needed. A window that
// fits stays exactly as it is, as does every window when there is no screen to go by. Any size up to
// INT_MAX is taken.
QRect WindowInsideScreens(QPoint place, QSize size, const QList<QRect>& availableAreas, QSize frame = QSize(0, 0));
