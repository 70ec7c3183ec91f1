#include "appearance/background_window.h"
#include "appearance/dropped_appearance_file.h"
#include "appearance/picture_limits.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "support/temp_home.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QStatusBar>
#include <QtEndian>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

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

// The header of a BMP file of `width` × `height` pixels, 24 bits each, without the pixels: the
// size a reader sees without decoding.
QByteArray BmpHeader(qint32 width, qint32 height) {
  QByteArray bytes(54, '\0');
  auto put32 = [&bytes](int at, qint32 value) { qToLittleEndian(value, bytes.data() + at); };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, 54 + width * 3 * height);  // file size as the header tells it
  put32(10, 54);                      // where the pixels begin
  put32(14, 40);                      // info header size
  put32(18, width);
  put32(22, height);
  qToLittleEndian<quint16>(1, bytes.data() + 26);   // planes
  qToLittleEndian<quint16>(24, bytes.data() + 28);  // bits per pixel
  return bytes;
}

// A file of more bytes than a picture may have, made sparse so the test writes almost nothing.
QString HugeFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(PngBytes());
  EXPECT_TRUE(file.resize(kLargestPictureFile + 1));
  return path;
}

// A picture larger than the program takes would stall the window while it is read and decoded:
// it is refused, both when dropped and when the setting names it at start-up, and the setting and
// the picture in use stay.
TEST_F(DroppedAppearanceFile, PictureTooLargeIsRefusedAndTheSettingKept) {
  QMainWindow main;
  BackgroundWindow background(&main);
  ASSERT_EQ(InstallDroppedAppearanceFile(Drop("photo.png", PngBytes()), &background),
            DroppedAppearance::PictureInstalled);
  const QString copy = ProgramDataFolder() + "背景图.png";
  const struct {
    const char* what;
    QString path;
  } cases[] = {
      {"more bytes than taken", HugeFile(dropped_.filePath("huge.png"))},
      {"more pixels than taken", Drop("wide%2.bmp", BmpHeader(9000, 8000))},  // "%2": the path is not read as a mark
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InstallDroppedAppearanceFile(c.path, &background), DroppedAppearance::PictureTooLarge);
    EXPECT_EQ(ReadSetting(keys::kBackgroundImage), copy);
    EXPECT_EQ(background.picture().size(), QSize(4, 3));

    WriteSetting(keys::kBackgroundImage, c.path);
    std::unique_ptr<BackgroundWindow> started(CreateBackgroundWindow(&main));
    EXPECT_FALSE(started->hasPicture());
    EXPECT_TRUE(started->pictureTooLarge());
    QCoreApplication::processEvents();  // told once the event loop runs
    EXPECT_TRUE(main.statusBar()->currentMessage().contains(c.path))
        << main.statusBar()->currentMessage().toStdString();
    EXPECT_EQ(ReadSetting(keys::kBackgroundImage), c.path);
    WriteSetting(keys::kBackgroundImage, copy);
    main.statusBar()->clearMessage();
  }
  // A picture within the limits starts as before, without a word.
  std::unique_ptr<BackgroundWindow> started(CreateBackgroundWindow(&main));
  EXPECT_EQ(started->picture().size(), QSize(4, 3));
  EXPECT_FALSE(started->pictureTooLarge());
  QCoreApplication::processEvents();
  EXPECT_TRUE(main.statusBar()->currentMessage().isEmpty());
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
      {DroppedAppearance::PictureTooLarge, true, "背景图未能更换：“/tmp/拖入/photo.png”太大"},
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
