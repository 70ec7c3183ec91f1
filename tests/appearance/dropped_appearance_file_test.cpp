#include "appearance/background_window.h"
#include "appearance/dropped_appearance_file.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "support/temp_home.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class DroppedAppearanceFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureFolder(ProgramDataFolder())); }
  QString Drop(const QString& name, const QByteArray& bytes) {
    QString path = dropped_.filePath(name);
    WriteFileForTest(path, bytes);
    return path;
  }

  TempHome home_;
  QTemporaryDir dropped_;
};

QByteArray PngBytes() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(DroppedAppearanceFile, ImageBecomesTheBackgroundPicture) {
  QWidget main;
  BackgroundWindow background(&main);
  QByteArray png = PngBytes();
  EXPECT_TRUE(InstallDroppedAppearanceFile(Drop("photo.png", png), &background));

  QString copy = ProgramDataFolder() + "背景图.png";
  EXPECT_EQ(ReadFileForTest(copy), png);
  EXPECT_EQ(ReadSetting(keys::kBackgroundImage), copy);
  EXPECT_TRUE(background.hasPicture());
  EXPECT_EQ(background.picture().size(), QSize(4, 3));

  // Dropping the installed copy itself keeps it whole.
  EXPECT_TRUE(InstallDroppedAppearanceFile(copy, &background));
  EXPECT_EQ(ReadFileForTest(copy), png);
}

TEST_F(DroppedAppearanceFile, ColourFileReplacesTheCurrentOne) {
  WriteFileForTest(ColourFilePath(), "[颜色]\r\nold=1\r\n");
  EXPECT_TRUE(InstallDroppedAppearanceFile(Drop("color.ini", "[颜色]\r\nnew=2\r\n"), nullptr));
  EXPECT_EQ(ReadFileForTest(ColourFilePath()), "[颜色]\r\nnew=2\r\n");
  // A colour file that cannot be read is still taken, and does not wipe the current one.
  EXPECT_TRUE(InstallDroppedAppearanceFile(dropped_.filePath("gone/color.ini"), nullptr));
  EXPECT_EQ(ReadFileForTest(ColourFilePath()), "[颜色]\r\nnew=2\r\n");
}

TEST_F(DroppedAppearanceFile, OtherNamesAndOtherCasesAreLeftAlone) {
  for (const char* name : {"Color.ini", "color.ini.bak", "photo.PNG", "photo.Jpg", "a.gif", "data.ybf", "noextension"})
    EXPECT_FALSE(InstallDroppedAppearanceFile(Drop(name, PngBytes()), nullptr)) << name;
  EXPECT_FALSE(QFileInfo::exists(ColourFilePath()));
  EXPECT_EQ(ReadSetting(keys::kBackgroundImage), "");
  EXPECT_FALSE(QFileInfo::exists(ProgramDataFolder() + "背景图.PNG"));
}

}  // namespace
