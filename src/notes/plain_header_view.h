#pragma once

#include <QHeaderView>

// The column header of the main window's lists, set up as a tree view's own. Qt sizes header sections
// for a bold face, in case a section is drawn highlighted; this header never highlights, so it
// measures with the face it draws in. Besides fitting what is shown, that spares the start-up loading
// the bold Latin and Chinese font files just to measure a few captions.
class PlainHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit PlainHeaderView(QWidget* parent = nullptr);

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override;
};
