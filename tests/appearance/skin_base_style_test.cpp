#include "appearance/skin_base_style.h"

#include "appearance/skins.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

int InkedPixels(const QIcon& icon) {
  const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
  return inked;
}

// The extension arrows are drawn, in each direction, and differ from one another; every other
// icon is Fusion's.
TEST(SkinBaseStyle, DrawsTheExtensionArrowsAndLeavesOtherIconsToFusion) {
  SkinBaseStyle style;
  const QIcon right = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  const QIcon down = style.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton);
  EXPECT_GT(InkedPixels(right), 8);
  EXPECT_GT(InkedPixels(down), 8);
  EXPECT_NE(right.pixmap(QSize(16, 16)).toImage(), down.pixmap(QSize(16, 16)).toImage());
  EXPECT_FALSE(style.standardIcon(QStyle::SP_DialogOkButton).isNull());
  EXPECT_EQ(style.baseStyle()->name(), QStringLiteral("fusion"));
}

TEST(SkinBaseStyle, StaysInPlaceUnderEverySkin) {
  TempHome home;
  InstallSkinBaseStyle();
  ApplySkin(false, 1, true);
  // With a skin's sheet on, the application's style is the sheet's; switching skins or asking for
  // the base style again must not put a new style under it (each change re-polishes every widget).
  QStyle* inForce = QApplication::style();
  ApplySkin(false, 2, true);
  InstallSkinBaseStyle();
  EXPECT_EQ(QApplication::style(), inForce);
  qApp->setStyleSheet(QString());
  EXPECT_NE(qobject_cast<SkinBaseStyle*>(QApplication::style()), nullptr);
}

}  // namespace
