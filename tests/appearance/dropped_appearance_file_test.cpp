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
  EXPECT_EQ(InstallDroppedAppearanceFile(Drop("photo.png", png), &background), DroppedAppearance::PictureInstalled);

  QString copy = ProgramDataFolder() + "背景图.png";
  EXPECT_EQ(ReadFileForTest(copy), png);
  EXPECT_EQ(ReadSetting(keys::kBackgroundImage), copy);
  EXPECT_TRUE(background.hasPicture());
  EXPECT_EQ(background.picture().size(), QSize(4, 3));

  // Dropping the installed copy itself keeps it whole.
  EXPECT_EQ(InstallDroppedAppearanceFile(copy, &background), DroppedAppearance::PictureInstalled);
  EXPECT_EQ(ReadFileForTest(copy), png);

  // A picture that cannot be read is taken and reported, and changes nothing.
  EXPECT_EQ(InstallDroppedAppearanceFile(dropped_.filePath("gone/other.jpg"), &background),
            DroppedAppearance::PictureNotInstalled);
  EXPECT_EQ(ReadSetting(keys::kBackgroundImage), copy);
  EXPECT_EQ(background.picture().size(), QSize(4, 3));
}

TEST_F(DroppedAppearanceFile, FileThatIsNoPictureKeepsThePictureInUse) {
  QWidget main;
  BackgroundWindow background(&main);
  const QByteArray png = PngBytes();
  ASSERT_EQ(InstallDroppedAppearanceFile(Drop("photo.png", png), &background), DroppedAppearance::PictureInstalled);
  const QString copy = ProgramDataFolder() + "背景图.png";

  const std::pair<const char*, QByteArray> cases[] = {
      {"binary.png", QByteArray("\x7F"
                                "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                20)},
      {"notes.png", QByteArray("just some text, named like a picture\r\n")},
      {"cut.png", png.left(png.size() / 2)},
      {"empty.png", QByteArray()},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(InstallDroppedAppearanceFile(Drop(name, bytes), &background), DroppedAppearance::PictureUnreadable);
    EXPECT_EQ(ReadFileForTest(copy), png);
    EXPECT_EQ(ReadSetting(keys::kBackgroundImage), copy);
    EXPECT_EQ(background.picture().size(), QSize(4, 3));
  }
  // What the bytes are counts, not the name: PNG bytes under ".jpg" are a picture.
  EXPECT_EQ(InstallDroppedAppearanceFile(Drop("really-png.jpg", png), &background),
            DroppedAppearance::PictureInstalled);
}

TEST_F(DroppedAppearanceFile, ColourFileReplacesTheCurrentOne) {
  WriteFileForTest(ColourFilePath(), "[颜色]\r\nold=1\r\n");
  EXPECT_EQ(InstallDroppedAppearanceFile(Drop("color.ini", "[颜色]\r\nnew=2\r\n"), nullptr),
            DroppedAppearance::ColoursInstalled);
  EXPECT_EQ(ReadFileForTest(ColourFilePath()), "[颜色]\r\nnew=2\r\n");
  // A colour file that cannot be read is still taken, and does not wipe the current one.
  EXPECT_EQ(InstallDroppedAppearanceFile(dropped_.filePath("gone/color.ini"), nullptr),
            DroppedAppearance::ColoursNotInstalled);
  EXPECT_EQ(ReadFileForTest(ColourFilePath()), "[颜色]\r\nnew=2\r\n");
}

TEST_F(DroppedAppearanceFile, OtherNamesAndOtherCasesAreLeftAlone) {
  for (const char* name : {"Color.ini", "color.ini.bak", "photo.PNG", "photo.Jpg", "a.gif", "data.ybf", "noextension"})
    EXPECT_EQ(InstallDroppedAppearanceFile(Drop(name, PngBytes()), nullptr), DroppedAppearance::NotAppearance) << name;
  EXPECT_FALSE(QFileInfo::exists(ColourFilePath()));
  EXPECT_EQ(ReadSetting(keys::kBackgroundImage), "");
  EXPECT_FALSE(QFileInfo::exists(ProgramDataFolder() + "背景图.PNG"));
}

// The status bar speaks up where the drop would otherwise seem to do nothing: a new picture while the
// background window is not shown, and a file that could not be taken (named).
TEST(DroppedAppearanceNotice, SpeaksWhereTheDropShowsNothing) {
  const QString path = "/tmp/拖入/photo.png";
  struct Case {
    DroppedAppearance result;
    bool backgroundShown;
    const char* contains;  // "" for no notice
  } cases[] = {
      {DroppedAppearance::PictureInstalled, false, "背景窗口未显示"},
      {DroppedAppearance::PictureInstalled, true, ""},
      {DroppedAppearance::PictureNotInstalled, true, "背景图未能更换：无法读取或保存“/tmp/拖入/photo.png”"},
      {DroppedAppearance::PictureUnreadable, true, "背景图未能更换：“/tmp/拖入/photo.png”不是可以显示的图片"},
      {DroppedAppearance::ColoursNotInstalled, false, "配色文件未能导入：无法读取或保存“/tmp/拖入/photo.png”"},
      {DroppedAppearance::ColoursInstalled, false, ""},
      {DroppedAppearance::NotAppearance, false, ""},
  };
  for (const Case& c : cases) {
    const QString notice = DroppedAppearanceNotice(c.result, path, c.backgroundShown);
    SCOPED_TRACE(notice.toStdString());
    if (*c.contains)
      EXPECT_TRUE(notice.contains(QString::fromUtf8(c.contains)));
    else
      EXPECT_TRUE(notice.isEmpty());
  }
}

}  // namespace
