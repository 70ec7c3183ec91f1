#include "appearance/skin_base_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <QWidget>

namespace {

// A double chevron (») pointing right, left or down, in the palette's text colour, drawn at
// whatever size is asked for.
class ChevronIconEngine final : public QIconEngine {
 public:
  explicit ChevronIconEngine(Qt::ArrowType direction) : direction_(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const QPalette palette = QApplication::palette();
    const QColor colour =
        palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, qMax(1.0, rect.width() / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->translate(rect.center() + QPointF(0.5, 0.5));
    if (direction_ == Qt::LeftArrow) painter->rotate(180);
    if (direction_ == Qt::DownArrow) painter->rotate(90);
    const qreal unit = qMin(rect.width(), rect.height()) / 8.0;
    QPainterPath chevrons;
    for (qreal shift : {-1.5, 1.0}) {
      chevrons.moveTo((shift - 1) * unit, -2 * unit);
      chevrons.lineTo((shift + 1) * unit, 0);
      chevrons.lineTo((shift - 1) * unit, 2 * unit);
    }
    painter->drawPath(chevrons);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap canvas(size);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return canvas;
  }

  QIconEngine* clone() const override { return new ChevronIconEngine(direction_); }

 private:
  Qt::ArrowType direction_;
};

}  // namespace

SkinBaseStyle::SkinBaseStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon SkinBaseStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  if (icon == SP_ToolBarHorizontalExtensionButton) {
    const bool rightToLeft = widget ? widget->isRightToLeft() : QApplication::isRightToLeft();
    return QIcon(new ChevronIconEngine(rightToLeft ? Qt::LeftArrow : Qt::RightArrow));
  }
  if (icon == SP_ToolBarVerticalExtensionButton) return QIcon(new ChevronIconEngine(Qt::DownArrow));
  return QProxyStyle::standardIcon(icon, option, widget);
}

void InstallSkinBaseStyle() {
  // Once a skin's sheet is on, the application's style is the sheet's style drawn over this one, so
  // the style in force is not what tells whether this one is already in place.
  static QPointer<SkinBaseStyle> installed;
  if (installed) return;
  installed = new SkinBaseStyle;
  QApplication::setStyle(installed);
}
