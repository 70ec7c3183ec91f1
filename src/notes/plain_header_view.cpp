/*
 * Sets up a horizontal header that moves its sections, stretches the last one and never
 * highlights, and measures each section in the face it is drawn in.
 */
#include "notes/plain_header_view.h"

#include <QStyleOptionHeader>

PlainHeaderView::PlainHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // As a tree view's own header.
  setSectionsMovable(true);
  setStretchLastSection(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setHighlightSections(false);
}

QSize PlainHeaderView::sectionSizeFromContents(int logicalIndex) const {
  if (!model()) return {};
  // A size hint from the model is used as it is; only without one does the style measure the
  // caption, in the model's font for that section or else the header's own.
  const QVariant hint = model()->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
  if (hint.isValid()) return hint.toSize();
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.section = logicalIndex;
  option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
  const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
  option.fontMetrics = font.canConvert<QFont>() ? QFontMetrics(font.value<QFont>()) : fontMetrics();
  return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}
