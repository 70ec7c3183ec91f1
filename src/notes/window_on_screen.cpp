#include "notes/window_on_screen.h"

#include <algorithm>
#include <limits>

namespace {

// The length two spans share; 64-bit, since a stored size may run up to INT_MAX past its start.
qint64 SharedLength(qint64 start, qint64 length, qint64 otherStart, qint64 otherLength) {
  return std::max<qint64>(0, std::min(start + length, otherStart + otherLength) - std::max(start, otherStart));
}

qint64 OverlapArea(QPoint place, QSize size, const QRect& area) {
  return SharedLength(place.x(), size.width(), area.x(), area.width()) *
         SharedLength(place.y(), size.height(), area.y(), area.height());
}

// The area holding most of the window; the first one (the primary screen) when none holds any of it.
QRect HomeArea(QPoint place, QSize size, const QList<QRect>& areas) {
  QRect best = areas.first();
  qint64 bestOverlap = 0;
  for (const QRect& area : areas) {
    const qint64 overlap = OverlapArea(place, size, area);
    if (overlap > bestOverlap) {
      best = area;
      bestOverlap = overlap;
    }
  }
  return best;
}

// The window where it is, as a rectangle: a side that would reach past the largest int is cut short
// of it (QRect works its far edge out as start plus length, in an int).
QRect AsItIs(QPoint place, QSize size) {
  auto fit = [](int start, int length) {
    return static_cast<int>(std::min<qint64>(length, qint64{std::numeric_limits<int>::max()} - start));
  };
  return QRect(place, QSize(fit(place.x(), size.width()), fit(place.y(), size.height())));
}

}  // namespace

QRect WindowInsideScreens(QPoint place, QSize size, const QList<QRect>& availableAreas, QSize frame) {
  if (availableAreas.isEmpty()) return AsItIs(place, size);
  const QRect area = HomeArea(place, size, availableAreas);
  if (area.isEmpty()) return AsItIs(place, size);
  // A side that is cut leaves room for its frame; one that fits is kept as it is.
  const int width = size.width() > area.width() ? std::max(1, area.width() - std::max(0, frame.width())) : size.width();
  const int height =
      size.height() > area.height() ? std::max(1, area.height() - std::max(0, frame.height())) : size.height();
  // The furthest start that keeps the whole window inside is the area's end less the window's size.
  const int left = std::clamp(place.x(), area.x(), area.x() + area.width() - width);
  const int top = std::clamp(place.y(), area.y(), area.y() + area.height() - height);
  return QRect(left, top, width, height);
}
