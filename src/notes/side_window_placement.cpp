/*
 * Tries the main window's right side, then its left side, and otherwise sits flush with the area's
 * right edge; the top is then clamped into the area.
 */
#include "notes/side_window_placement.h"

#include <algorithm>

QRect DockedSideWindow(const QRect& mainFrame, const QSize& side, const QRect& available) {
  const int width = std::min(side.width(), available.width());
  const int height = std::min(side.height(), available.height());
  int left = mainFrame.right();  // the main window's last column
  if (left + width - 1 > available.right()) {
    const int leftSide = mainFrame.left() - width + 1;
    left = leftSide >= available.left() ? leftSide : available.right() - width + 1;
  }
  left = std::max(left, available.left());
  // The height is already at most the area's, so the upper bound never falls below the lower one.
  const int top = std::clamp(mainFrame.top(), available.top(), available.bottom() - height + 1);
  return QRect(left, top, width, height);
}
