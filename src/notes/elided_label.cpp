/*
 * Draws a QLabel's text cut to the contents width with a trailing "…", while text() keeps the
 * whole string. The tooltip holds the full text only while it is cut, and is refreshed on each new
 * text and each resize.
 */
#include "notes/elided_label.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

void ElidedLabel::SetWholeText(const QString& text) {
  setText(text);
  UpdateToolTip();
}

// Measured against the contents rectangle, so the margins are not counted as room.
bool ElidedLabel::elided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

// Room for "…" at least; the rest of the width is what the row can spare.
QSize ElidedLabel::minimumSizeHint() const {
  const QSize whole = QLabel::minimumSizeHint();
  const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
  // The smaller of the two, so a text narrower than "…" keeps its own width.
  return {std::min(whole.width(), ellipsis + contentsMargins().left() + contentsMargins().right()), whole.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
  style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void ElidedLabel::UpdateToolTip() { setToolTip(elided() ? text() : QString()); }
