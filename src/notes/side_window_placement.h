#pragma once

#include <QRect>
#include <QSize>

// Where a side window docks beside the main window, in frame coordinates of the screen: against the
// main window's right edge (sharing one pixel column) and level with its top, as tall as `side`.
// When the screen's available area (without panels) has no room there, the window docks against the
// left edge instead, and failing both it stays inside the area's right edge, over the main window.
// It is moved up and shortened as needed to stay inside the area vertically too.
QRect DockedSideWindow(const QRect& mainFrame, const QSize& side, const QRect& available);
