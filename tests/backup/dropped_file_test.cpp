#include "app/appearance/background_window.h"
#include "app/settings/settings.h"
#include "app/settings/settings_keys.h"
#include "app/shell/folders.h"
#include "app/shell/message_boxes.h"
#include "app/shell/restart.h"
#include "backup/backup_writer.h"
#include "backup/dropped_file.h"
#include "backup_test_support.h"
#include "support/temp_home.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the handler asks of the shell instead of showing or restarting anything.
class DroppedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureFolder(BackupFolder()));
    ResetDroppedFileStateForTesting();
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      messages_.push_back(request);
      return kReminderOk;
    });
    SetRestartHandlerForTesting([this](int) { ++restarts_; });
  }
  void TearDown() override {
    SetMessageBoxHandlerForTesting({});
    SetRestartHandlerForTesting({});
    ResetDroppedFileStateForTesting();
  }

  QString Drop(const QString& name, const QByteArray& bytes) {
    QString path = dropped_.filePath(name);
    WriteFileForTest(path, bytes);
    return path;
  }

  TempHome home_;
  QTemporaryDir dropped_;
  std::vector<MessageBoxRequest> messages_;
  int restarts_ = 0;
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

TEST(DroppedFileExtension, FromTheLastDotOfTheLastComponent) {
  EXPECT_EQ(DroppedFileExtension("/a/b.tar.ybf"), ".ybf");
  EXPECT_EQ(DroppedFileExtension("/a.b/noext"), "");
  EXPECT_EQ(DroppedFileExtension("/a/.ybfs"), ".ybfs");
  EXPECT_EQ(DroppedFileExtension("/a/name."), ".");
}

TEST_F(DroppedFile, ImageBecomesTheBackgroundPicture) {
  QWidget main;
  BackgroundWindow background(&main);
  QByteArray png = PngBytes();
  HandleDroppedFile(Drop("photo.png", png), {&main, &background});

  QString copy = ProgramDataFolder() + "背景图.png";
  EXPECT_EQ(ReadFileForTest(copy), png);
  EXPECT_EQ(ReadSetting(keys::kBackgroundImage), copy);
  EXPECT_TRUE(background.hasPicture());
  EXPECT_EQ(background.picture().size(), QSize(4, 3));

  // Dropping the installed copy itself keeps it whole.
  HandleDroppedFile(copy, {&main, &background});
  EXPECT_EQ(ReadFileForTest(copy), png);
}

TEST_F(DroppedFile, ColourFileReplacesTheCurrentOne) {
  WriteFileForTest(ColourFilePath(), "[颜色]\r\nold=1\r\n");
  HandleDroppedFile(Drop("color.ini", "[颜色]\r\nnew=2\r\n"));
  EXPECT_EQ(ReadFileForTest(ColourFilePath()), "[颜色]\r\nnew=2\r\n");
  // A colour file that cannot be read does not wipe the current one.
  HandleDroppedFile(dropped_.filePath("gone/color.ini"));
  EXPECT_EQ(ReadFileForTest(ColourFilePath()), "[颜色]\r\nnew=2\r\n");
}

TEST_F(DroppedFile, NamesThatDifferOnlyInCaseDoNothing) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "x");
  QByteArray image = QByteArray::fromStdString(BuildBackup(tree.path()));
  ASSERT_TRUE(QFile::remove(tree.filePath("a.txt")));
  for (const char* name : {"data.YBF", "data.Ybfs", "Color.ini", "photo.PNG", "notes.txt", "noextension"})
    HandleDroppedFile(Drop(name, image));
  EXPECT_FALSE(QFileInfo::exists(tree.filePath("a.txt")));
  EXPECT_FALSE(QFileInfo::exists(ColourFilePath()));
  EXPECT_EQ(ReadSetting(keys::kBackgroundImage), "");
  EXPECT_EQ(restarts_, 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DroppedFile, FolderBackupIsRestoredAndConfirmed) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("sub/a.txt"), "x");
  QByteArray image = QByteArray::fromStdString(BuildBackup(tree.path()));
  ASSERT_TRUE(QDir(tree.filePath("sub")).removeRecursively());

  QWidget owner;
  HandleDroppedFile(Drop("2021年7月29日18时.ybfs", image), {&owner, nullptr});
  EXPECT_EQ(ReadFileForTest(tree.filePath("sub/a.txt")), "x");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "数据恢复成功");
  EXPECT_EQ(messages_[0].title, "提示");
  EXPECT_EQ(messages_[0].style, 0);
  EXPECT_EQ(messages_[0].timeoutMs, 2500);
  EXPECT_EQ(messages_[0].owner, &owner);

  // Confirmed whatever was written, even for a file that cannot be read.
  HandleDroppedFile(dropped_.filePath("missing.ybfs"));
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(restarts_, 0);
}

TEST_F(DroppedFile, DataBackupRestoresThenRestartsAndTheRestOfTheDropIsIgnored) {
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n背景显示=真\r\n");
  QByteArray image = QByteArray::fromStdString(BuildBackup(ProgramDataFolder()));
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n");

  QString backup = Drop("2021年7月29日18时.ybf", image);
  QString later = Drop("later.png", PngBytes());
  for (const QString& path : {backup, later}) HandleDroppedFile(path);

  EXPECT_EQ(ReadFileForTest(SettingsFilePath()), "[morvek]\r\n背景显示=真\r\n");
  EXPECT_EQ(restarts_, 1);
  EXPECT_FALSE(QFileInfo::exists(ProgramDataFolder() + "背景图.png"));
  EXPECT_TRUE(messages_.empty());
}

// Receives the folder the restore command opens instead of starting a file manager.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

TEST_F(DroppedFile, RestoreCommandOpensTheBackupFolder) {
  OpenedUrls opened;
  QDesktopServices::setUrlHandler("file", &opened, "open");
  OpenBackupFolder();
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(QDir(opened.urls[0].toLocalFile()), QDir(BackupFolder()));
}

}  // namespace

#include "dropped_file_test.moc"
