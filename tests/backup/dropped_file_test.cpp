/*
 * Tests the handler for a file dropped on the window. It takes only names ending in exactly .ybf
 * or .ybfs. It asks for confirmation with a restore plan, restores on a ProgressRunner task, then
 * shows an outcome message and, for a data backup, asks for a restart. The fixture swaps the
 * message box, restart and confirmation hooks for recorders, so each test checks what was asked,
 * the plan computed for the recorded answer, and which files ended up on disk. Backups are built
 * with BuildBackup, or with Rc4Transform over Record strings, and then the source files are
 * removed or changed so the restore's effect can be seen.
 */
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/restart.h"
#include "backup/backup_writer.h"
#include "backup/dropped_file.h"
#include "backup/progress_runner.h"
#include "backup/rc4.h"
#include "backup/restore_confirmation.h"
#include "text/qt_codecs.h"
#include "backup_test_support.h"
#include "support/fake_file_manager.h"
#include "support/temp_home.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the handler asks of the shell instead of showing or restarting anything.
class DroppedFile : public ::testing::Test {
 protected:
  // The dropped-file state is reset so that a data restore left pending by an earlier test cannot
  // swallow this test's drop.
  void SetUp() override {
    ASSERT_TRUE(EnsureFolder(BackupFolder()));
    ResetDroppedFileStateForTesting();
    // The message box recorder answers kReminderOk without showing anything.
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      messages_.push_back(request);
      return kReminderOk;
    });
    SetRestartHandlerForTesting([this](int) { ++restarts_; });
    // The confirmation recorder stores the request and the plan it yields for answer_.toFolder,
    // then returns answer_. Tests change answer_ before a drop to decline or to refuse files
    // needing consent.
    SetRestoreConfirmationHandlerForTesting([this](const RestoreConfirmationRequest& request) {
      confirmations_.push_back(request);
      plans_.push_back(request.plan(answer_.toFolder));
      return answer_;
    });
  }
  // Each hook is cleared so that no recorder capturing this fixture outlives it, and the state is
  // reset for the next test.
  void TearDown() override {
    SetMessageBoxHandlerForTesting({});
    SetRestartHandlerForTesting({});
    SetRestoreConfirmationHandlerForTesting({});
    ResetDroppedFileStateForTesting();
  }

  // Drops a file and waits until its restore, if any, has ended.
  void HandleAndWait(const QString& path, QWidget* owner = nullptr) {
    EXPECT_TRUE(HandleDroppedBackup(path, owner)) << path.toStdString();
    // The restore runs as a ProgressRunner task, so checks made after this call would race it
    // without this wait.
    ProgressRunner::WaitForAllForTesting();
  }

  // The handler judges the name given here, because the file is written under it in the fixture's
  // temporary folder.
  QString Drop(const QString& name, const QByteArray& bytes) {
    QString path = dropped_.filePath(name);
    WriteFileForTest(path, bytes);
    return path;
  }

  // Each test gets its own home folder. Records under it need no consent, while QTemporaryDir
  // trees lie outside it and do.
  TempHome home_;
  QTemporaryDir dropped_;
  std::vector<MessageBoxRequest> messages_;
  int restarts_ = 0;
  // By default the confirmation is accepted and includes files needing consent.
  RestoreDecision answer_{true, true, QString()};
  std::vector<RestoreConfirmationRequest> confirmations_;
  std::vector<RestorePlan> plans_;
};

// Even valid backup bytes are refused under other names: a different letter case, an extra
// extension, no extension or another type each return false. Nothing is confirmed, restored, shown
// or restarted.
TEST_F(DroppedFile, NamesThatDifferOnlyInCaseDoNothing) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "x");
  QByteArray image = QByteArray::fromStdString(BuildBackup(tree.path()));
  // The file is removed so that a restore run by mistake would bring it back.
  ASSERT_TRUE(QFile::remove(tree.filePath("a.txt")));
  for (const char* name : {"data.YBF", "data.Ybfs", "data.ybf.txt", "noextension", "color.ini", "photo.png"})
    EXPECT_FALSE(HandleDroppedBackup(Drop(name, image), nullptr)) << name;
  ProgressRunner::WaitForAllForTesting();
  EXPECT_FALSE(QFileInfo::exists(tree.filePath("a.txt")));
  EXPECT_TRUE(confirmations_.empty());
  EXPECT_EQ(restarts_, 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DroppedFile, FolderBackupIsConfirmedThenRestoredAndTheOutcomeShown) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("sub/a.txt"), "x");
  WriteFileForTest(tree.filePath("b.txt"), "y");
  QByteArray image = QByteArray::fromStdString(BuildBackup(tree.path()));
  // Removing sub leaves a.txt to be created in a missing folder and b.txt to be overwritten. Hence
  // the plan counts created 1 and overwritten 1 and lists both folders.
  ASSERT_TRUE(QDir(tree.filePath("sub")).removeRecursively());

  QWidget owner;
  HandleAndWait(Drop("2021年7月29日18时.ybfs", image), &owner);
  ASSERT_EQ(confirmations_.size(), 1u);
  EXPECT_FALSE(confirmations_[0].dataBackup);
  EXPECT_EQ(confirmations_[0].owner, &owner);
  const RestorePlan& plan = plans_[0];
  EXPECT_EQ(plan.created, 1u);
  EXPECT_EQ(plan.overwritten, 1u);
  // Folders carry a trailing slash, and the tree comes before its subfolder.
  EXPECT_EQ(plan.folders, (std::vector<std::string>{Utf8(tree.path()) + "/", Utf8(tree.filePath("sub")) + "/"}));
  // The temporary tree lies outside the (temporary) home folder: listed for consent.
  EXPECT_EQ(plan.needConsent.size(), 2u);

  EXPECT_EQ(ReadFileForTest(tree.filePath("sub/a.txt")), "x");
  ASSERT_EQ(messages_.size(), 1u);
  // The success text gives the counts, 2 files written and 0 records skipped. The 2500 ms timeout
  // lets the box close by itself, and it is parented on the drop's owner.
  EXPECT_EQ(messages_[0].text, "数据恢复成功\n写入 2 个文件，跳过 0 个记录。");
  EXPECT_EQ(messages_[0].title, "提示");
  EXPECT_EQ(messages_[0].timeoutMs, 2500);
  EXPECT_EQ(messages_[0].owner, &owner);
  EXPECT_EQ(restarts_, 0);
}

TEST_F(DroppedFile, FilesOutsideTheHomeFolderAreWrittenOnlyWhenAgreed) {
  QTemporaryDir outside;
  const QString inside = home_.path() + "/notes/in.txt";
  std::string plain = Record(Utf8(outside.filePath("out.txt")), "o") + Record(Utf8(inside), "i");
  // With consent refused, the record outside home is skipped and only the one under home is
  // written.
  answer_.includeNeedingConsent = false;
  HandleAndWait(Drop("mixed.ybfs", QByteArray::fromStdString(Rc4Transform(plain, kBackupKey))));
  ASSERT_EQ(plans_.size(), 1u);
  EXPECT_EQ(plans_[0].needConsent, std::vector<std::string>{Utf8(outside.filePath("out.txt"))});
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("out.txt")));
  EXPECT_EQ(ReadFileForTest(inside), "i");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains("写入 1 个文件，跳过 1 个记录")) << messages_[0].text.toStdString();
  // A skipped record turns the outcome into a warning with timeout 0.
  EXPECT_EQ(messages_[0].timeoutMs, 0);  // a warning stays until read
}

TEST_F(DroppedFile, DeclinedForeignAndDamagedBackupsWriteNothing) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "x");
  QByteArray image = QByteArray::fromStdString(BuildBackup(tree.path()));
  ASSERT_TRUE(QFile::remove(tree.filePath("a.txt")));

  answer_.accepted = false;
  HandleAndWait(Drop("declined.ybf", image));
  EXPECT_FALSE(QFileInfo::exists(tree.filePath("a.txt")));
  EXPECT_EQ(restarts_, 0);
  EXPECT_TRUE(messages_.empty());

  answer_.accepted = true;
  // Bytes of a single repeated value are not a backup, and a missing file cannot be read. Both get
  // a message but no confirmation.
  HandleAndWait(Drop("random.ybfs", QByteArray(3000, '\x5a')));
  HandleAndWait(dropped_.filePath("missing.ybfs"));
  EXPECT_EQ(confirmations_.size(), 1u);  // only the declined one was a backup to confirm
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(messages_[0].text.startsWith("这不是备份文件")) << messages_[0].text.toStdString();
  EXPECT_TRUE(messages_[1].text.startsWith("无法读取备份文件")) << messages_[1].text.toStdString();

  // Cut short: the whole records are written, and the message warns.
  std::string cut = Rc4Transform(
      Record(Utf8(tree.filePath("a.txt")), "x") + Record(Utf8(tree.filePath("b.txt")), "partial"), kBackupKey);
  // Cutting the last 4 bytes leaves the second record without its full ending. The reader marks
  // the stream truncated, keeps a.txt and drops b.txt.
  cut.resize(cut.size() - 4);
  HandleAndWait(Drop("cut.ybfs", QByteArray::fromStdString(cut)));
  EXPECT_TRUE(confirmations_.back().truncated);
  EXPECT_EQ(ReadFileForTest(tree.filePath("a.txt")), "x");
  EXPECT_FALSE(QFileInfo::exists(tree.filePath("b.txt")));
  EXPECT_TRUE(messages_.back().text.contains("截断")) << messages_.back().text.toStdString();
}

TEST_F(DroppedFile, DataBackupRestoresThenRestartsAndTheRestOfTheDropIsIgnored) {
  // The longer settings text is what the backup holds. The shorter text written after it shows
  // whether the restore brought it back.
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n背景显示=真\r\n");
  QByteArray image = QByteArray::fromStdString(BuildBackup(ProgramDataFolder()));
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n");

  QString backup = Drop("2021年7月29日18时.ybf", image);
  const QString laterFile = home_.path() + "/later.txt";
  QString later = Drop("later.ybfs", QByteArray::fromStdString(Rc4Transform(Record(Utf8(laterFile), "l"), kBackupKey)));
  EXPECT_TRUE(HandleDroppedBackup(backup, nullptr));
  EXPECT_TRUE(DroppedDataRestorePending());
  // While a data restore is pending, a further drop still returns true but is ignored. So
  // later.txt is never written and only one confirmation is asked.
  EXPECT_TRUE(HandleDroppedBackup(later, nullptr));  // taken, and ignored
  ProgressRunner::WaitForAllForTesting();

  EXPECT_TRUE(plans_.at(0).needConsent.empty());
  EXPECT_EQ(ReadFileForTest(SettingsFilePath()), "[morvek]\r\n背景显示=真\r\n");
  // The restored settings file must not be readable by group or others.
  EXPECT_EQ(QFileInfo(SettingsFilePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(confirmations_.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(laterFile));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith("数据恢复成功"));
}

TEST_F(DroppedFile, DataBackupWithRecordsOutsideTheDataFolderIsSuspicious) {
  const QString stray = home_.path() + "/.bashrc";
  // A data backup naming a file outside the program data folder puts that file on the consent
  // list. With consent refused, it is not written.
  std::string plain = Record(Utf8(SettingsFilePath()), "[morvek]\r\n") + Record(Utf8(stray), "evil");
  answer_.includeNeedingConsent = false;
  HandleAndWait(Drop("data.ybf", QByteArray::fromStdString(Rc4Transform(plain, kBackupKey))));
  ASSERT_EQ(confirmations_.size(), 1u);
  EXPECT_TRUE(confirmations_[0].dataBackup);
  EXPECT_EQ(plans_[0].needConsent, std::vector<std::string>{Utf8(stray)});
  EXPECT_FALSE(QFileInfo::exists(stray));
  EXPECT_EQ(ReadFileForTest(SettingsFilePath()), "[morvek]\r\n");
}

TEST_F(DroppedFile, WindowsBackupsAreMappedHere) {
  // A data backup made on Windows lands in this data root, its settings naming this machine's files.
  const QString winData = "C:\\Users\\u\\Documents\\morvek\\soft\\Kavelin\\";
  // Paths are GBK-encoded with backslashes. The settings record names a note by its Windows path,
  // which must come out rewritten to this machine's notes folder, as read back through
  // kCurrentNotePath.
  std::string plain = Record(QStringToGbk(winData + "Kavelin.ini"),
                             QStringToGbk("[morvek]\r\n临时记录=" + winData + "本地笔记\\a.txt\r\n")) +
                      Record(QStringToGbk(winData + "本地笔记\\a.txt"), "note");
  HandleAndWait(Drop("windows.ybf", QByteArray::fromStdString(Rc4Transform(plain, kBackupKey))));
  EXPECT_EQ(plans_.at(0).windowsDataRoot, 2u);
  // Every record falls under the Windows data root, so no folder is suggested.
  EXPECT_TRUE(confirmations_.at(0).suggestedFolder.isEmpty());
  EXPECT_EQ(ReadFileForTest(LocalNotesFolder() + "a.txt"), "note");
  EXPECT_EQ(ReadSetting(keys::kCurrentNotePath), LocalNotesFolder() + "a.txt");
  EXPECT_EQ(restarts_, 1);

  // Other Windows paths go below the folder the confirmation offers.
  ResetDroppedFileStateForTesting();
  answer_.toFolder = home_.path() + "/from-windows";
  HandleAndWait(
      Drop("other.ybfs", QByteArray::fromStdString(Rc4Transform(Record("D:\\docs\\x.txt", "x"), kBackupKey))));
  EXPECT_EQ(confirmations_.at(1).suggestedFolder, home_.path() + "/Windows备份");
  // A path outside the data root goes below the answered toFolder, with the drive letter as a
  // folder: D:\docs\x.txt becomes from-windows/D/docs/x.txt. The suggested folder is
  // home/Windows备份 whatever the answer.
  EXPECT_EQ(ReadFileForTest(home_.path() + "/from-windows/D/docs/x.txt"), "x");
}

// A data backup whose notes lie in a notes folder that is gone (deleted behind the window) brings the
// folder back with them, unasked, as the command does: it lies in the program data folder.
TEST_F(DroppedFile, DataBackupRecreatesAMissingNotesFolder) {
  const QString note = LocalNotesFolder() + "sub/a.txt";
  std::string plain = Record(QStringToGbk(note), "note") + Record(QStringToGbk(SettingsFilePath()), "[morvek]\r\n");
  // The notes folder must be absent before the drop, and removeRecursively runs only when it
  // exists.
  ASSERT_TRUE(!QFileInfo::exists(LocalNotesFolder()) || QDir(LocalNotesFolder()).removeRecursively());
  answer_.includeNeedingConsent = false;  // as the confirmation is answered unless the box is ticked
  HandleAndWait(Drop("data.ybf", QByteArray::fromStdString(Rc4Transform(plain, kBackupKey))));
  ASSERT_EQ(plans_.size(), 1u);
  // Both records count as created, and neither needs consent, because both lie in the program data
  // folder.
  EXPECT_EQ(plans_[0].created, 2u);
  EXPECT_TRUE(plans_[0].needConsent.empty());
  EXPECT_EQ(ReadFileForTest(note), "note");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "数据恢复成功\n写入 2 个文件，跳过 0 个记录。");
  EXPECT_EQ(restarts_, 1);
}

// "恢复数据" shows the backup folder in the file manager, or names it when there is none.
TEST_F(DroppedFile, RestoreCommandShowsTheBackupFolder) {
  {
    // With a file manager available, the backup folder is shown and no message appears. Without
    // one, the message names the folder with native separators.
    FakeFileManager fileManager(true, "", "XFCE");
    OpenBackupFolder();
    EXPECT_EQ(QDir(fileManager.Shown()), QDir(BackupFolder()));
    EXPECT_TRUE(messages_.empty());
  }
  FakeFileManager none(false, "", "");
  OpenBackupFolder();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QDir::toNativeSeparators(BackupFolder()))) << messages_[0].text.toStdString();
}

}  // namespace
