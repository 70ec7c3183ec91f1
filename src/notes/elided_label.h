#pragma once

#include <QLabel>

// A one-line label that gives way when its row is short: it asks the layout for little width,
// draws what does not fit as "…" and then offers the whole text as its tooltip. text() stays the
// whole text, so a screen reader and the callers still get all of it.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // Use instead of setText: the tooltip follows the text.
  void SetWholeText(const QString& text);
  // Part of the text is hidden behind "…" at the present width.
  bool elided() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateToolTip();
};
