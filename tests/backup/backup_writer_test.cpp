#include "app/shell/folders.h"
#include "backup/backup_walk.h"
#include "backup/backup_writer.h"
#include "backup/rc4.h"
#include "backup_test_support.h"
#include "http/text/codecs.h"
#include "platform/special_folders.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Plain(const RuntimeBytes& image) { return Rc4Transform(image, kBackupKey); }

QDateTime FixedTime() { return QDateTime(QDate(2021, 7, 29), QTime(18, 5, 3)); }

TEST(BuildBackup, TwoFileExampleIsExactlyTheRecordsEnciphered) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a.txt"), "x");
  WriteFileForTest(dir.filePath("b.txt"), "");
  std::string root = Utf8(dir.path());

  RuntimeBytes image = BuildBackup(dir.path());
  std::string expected = Record(root + "/a.txt", "x") + Record(root + "/b.txt", "");
  EXPECT_EQ(image.size(), expected.size());
  EXPECT_EQ(Plain(image), expected);
  EXPECT_EQ(image, Rc4Transform(expected, "qanrix"));
  // The same root with its trailing separator packs the same bytes.
  EXPECT_EQ(BuildBackup(dir.path() + "/"), image);
}

TEST(BuildBackup, FilesOfAFolderComeBeforeItsSubfoldersDepthFirst) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("z.txt"), "1");
  WriteFileForTest(dir.filePath("b/c/deep.txt"), "2");
  WriteFileForTest(dir.filePath("b/m.txt"), "3");
  WriteFileForTest(dir.filePath("a/.hidden"), "4");
  WriteFileForTest(dir.filePath("b/笔记.txt"), "5");
  QDir().mkpath(dir.filePath("empty/inner"));
  std::string root = Utf8(dir.path()) + "/";

  std::string expected = Record(root + "z.txt", "1") + Record(root + "a/.hidden", "4") + Record(root + "b/m.txt", "3") +
                         Record(root + "b/" + QStringToGbk("笔记") + ".txt", "5") + Record(root + "b/c/deep.txt", "2");
  EXPECT_EQ(Plain(BuildBackup(dir.path())), expected);
}

TEST(BuildBackup, EmptyFolderPlainFileOrMissingRootGiveAnEmptyImage) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("file.txt"), "content");
  QDir().mkpath(dir.filePath("empty"));
  EXPECT_EQ(BuildBackup(dir.filePath("empty")), "");
  EXPECT_EQ(BuildBackup(dir.filePath("file.txt")), "");
  EXPECT_EQ(BuildBackup(dir.filePath("missing")), "");
  EXPECT_EQ(BuildBackup(""), "");
}

TEST(BuildBackup, FilesThatCannotBeReadArePackedEmpty) {
  QTemporaryDir dir;
  std::string root = Utf8(dir.path()) + "/";
  ASSERT_EQ(::symlink("/nonexistent/target", (root + "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "fifo").c_str(), 0600), 0);  // reading it would block forever
  QDir().mkpath(dir.filePath("folder"));
  ASSERT_EQ(::symlink((root + "folder").c_str(), (root + "folder-link").c_str()), 0);
  WriteFileForTest(dir.filePath("folder/in.txt"), "in");
  WriteFileForTest(dir.filePath("real"), "ok");

  // A link to a folder is not followed: the folder's files are packed once, under their own path.
  std::string expected = Record(root + "dangling", "") + Record(root + "fifo", "") + Record(root + "folder-link", "") +
                         Record(root + "real", "ok") + Record(root + "folder/in.txt", "in");
  EXPECT_EQ(Plain(BuildBackup(dir.path())), expected);
}

TEST(BuildBackup, NamesGbkCannotHoldAreLeftOutAndCounted) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("keep.txt"), "k");
  WriteFileForTest(dir.filePath("smile 😀.txt"), "lost");
  WriteFileForTest(dir.filePath("😀 folder/inside.txt"), "lost");
  std::string root = Utf8(dir.path()) + "/";

  BackupFileList list = ListBackupFiles(dir.path());
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.leftOut(), 2u);
  EXPECT_EQ(Plain(BuildBackup(dir.path())), Record(root + "keep.txt", "k"));
}

TEST(BuildBackup, MasksSelectFilesInEveryFolder) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a.txt"), "a");
  WriteFileForTest(dir.filePath("b.ini"), "b");
  WriteFileForTest(dir.filePath("sub/c.txt"), "c");
  WriteFileForTest(dir.filePath("noextension"), "n");
  std::string root = Utf8(dir.path()) + "/";
  EXPECT_EQ(Plain(BuildBackup(dir.path(), "*.txt")), Record(root + "a.txt", "a") + Record(root + "sub/c.txt", "c"));
  EXPECT_EQ(Plain(BuildBackup(dir.path(), "*.ini|*.txt")),
            Record(root + "b.ini", "b") + Record(root + "a.txt", "a") + Record(root + "sub/c.txt", "c"));
  EXPECT_EQ(ListBackupFiles(dir.path(), "*.*").size(), 4u);
}

TEST(BuildBackup, LargeFilesStreamThroughUnchanged) {
  QTemporaryDir dir;
  QByteArray big(3 * 1024 * 1024 + 17, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + (i >> 9));
  WriteFileForTest(dir.filePath("big.bin"), big);
  WriteFileForTest(dir.filePath("small"), "s");
  std::string root = Utf8(dir.path()) + "/";
  EXPECT_EQ(Plain(BuildBackup(dir.path())), Record(root + "big.bin", ToStd(big)) + Record(root + "small", "s"));
}

TEST(WriteBackupStream, StopsWhenTheOutputRefusesOrOnCancel) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a"), QByteArray(3 << 20, 'a'));
  BackupFileList list = ListBackupFiles(dir.path());
  int calls = 0;
  EXPECT_FALSE(WriteBackupStream(list, {}, [&](const char*, std::size_t) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(WriteBackupStream(list, {}, [](const char*, std::size_t) { return true; }, &cancel));
}

class BackupCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(DesktopFolder()));
    ASSERT_TRUE(QDir().mkpath(BackupFolder()));
  }
  TempHome home_;
};

TEST_F(BackupCommands, FolderBackupGoesToTheDesktopNamedAfterTheTime) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a.txt"), "x");
  BackupOutcome outcome = MakeFolderBackup(dir.path(), FixedTime);
  QString expectedPath = DesktopFolder() + "2021年7月29日18时5分3秒.ybfs";
  EXPECT_EQ(outcome.written, QStringList{expectedPath});
  EXPECT_EQ(outcome.files, 1u);
  EXPECT_EQ(Plain(ToStd(ReadFileForTest(expectedPath))), Record(Utf8(dir.path()) + "/a.txt", "x"));
  // Nothing else is left on the desktop (no temporary).
  EXPECT_EQ(QDir(DesktopFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"2021年7月29日18时5分3秒.ybfs"});

  // A dropped plain file gives an empty backup, which replaces one of the same name.
  outcome = MakeFolderBackup(dir.filePath("a.txt"), FixedTime);
  EXPECT_EQ(outcome.written, QStringList{expectedPath});
  EXPECT_TRUE(QFileInfo::exists(expectedPath));
  EXPECT_EQ(QFileInfo(expectedPath).size(), 0);
}

TEST_F(BackupCommands, DataBackupWritesTwoEqualFilesThatNeverHoldThemselves) {
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n");
  WriteFileForTest(BackupFolder() + "earlier.ybf", "old");
  BackupOutcome outcome = MakeDataBackup(FixedTime);
  const QString name = "2021年7月29日18时5分3秒.ybf";
  ASSERT_EQ(outcome.written, (QStringList{BackupFolder() + name, DesktopFolder() + name}));
  QByteArray inFolder = ReadFileForTest(BackupFolder() + name);
  EXPECT_EQ(inFolder, ReadFileForTest(DesktopFolder() + name));

  // The root is the data folder as written; earlier backups inside it are packed, the new one not.
  std::string root = Utf8(ProgramDataFolder());
  std::string expected = Record(root + "Kavelin.ini", "[morvek]\r\n") +
                         Record(root + QStringToGbk("备份文件/") + "earlier.ybf", "old");
  EXPECT_EQ(Plain(ToStd(inFolder)), expected);
  // The data folder holds the mail session: its backups are for their owner's eyes only.
  EXPECT_EQ(QFileInfo(BackupFolder() + name).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(BackupCommands, AMissingDestinationIsSkippedAndTheOtherStillWritten) {
  ASSERT_TRUE(QDir(DesktopFolder()).removeRecursively());
  WriteFileForTest(SettingsFilePath(), "s");
  BackupOutcome outcome = MakeDataBackup(FixedTime);
  EXPECT_EQ(outcome.written, QStringList{BackupFolder() + "2021年7月29日18时5分3秒.ybf"});
  EXPECT_FALSE(QFileInfo::exists(DesktopFolder()));

  outcome = MakeFolderBackup(ProgramDataFolder(), FixedTime);
  EXPECT_TRUE(outcome.written.isEmpty());
}

}  // namespace
