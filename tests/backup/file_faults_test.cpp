// Backup and restore on a file system that fails: a disk that fills up half-way, calls that are
// interrupted every time they are first tried, file systems that place a new name in other ways.
#include "backup/backup_report.h"
#include "backup/backup_writer.h"
#include "backup/rc4.h"
#include "backup/restore.h"
#include "backup_test_support.h"
#include "platform/special_folders.h"
#include "settings/folders.h"
#include "support/failing_file_system.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

QDateTime FixedTime() { return QDateTime(QDate(2021, 7, 29), QTime(18, 5, 3)); }
const QString kBackupName = QStringLiteral("2021年7月29日18时5分3秒.ybfs");

QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A tree whose third file is larger than one piece of a stream, so that a failure can come half-way.
class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(DesktopFolder()));
    ASSERT_TRUE(QDir().mkpath(BackupFolder()));
    originals_ = {{"a.txt", "first"}, {"b.txt", "second"}, {"c.bin", QByteArray(3 << 20, 'c')}, {"d.txt", "last"}};
    for (const auto& [name, bytes] : originals_) WriteFileForTest(tree_.filePath(name), bytes);
  }
  BackupOutcome Backup() {
    return MakeBackup({tree_.path(), {DesktopFolder(), BackupFolder()}, ".ybfs", true, {}}, FixedTime);
  }
  // Every file of the tree changed, so that a restore shows which ones it wrote back.
  void ChangeTree() {
    for (const auto& [name, bytes] : originals_) WriteFileForTest(tree_.filePath(name), "changed");
  }

  TempHome home_;
  QTemporaryDir tree_;
  std::vector<std::pair<QString, QByteArray>> originals_;
};

TEST_F(FileFaults, BackupOntoADiskThatFillsUpLeavesNothingThereAndTheOtherCopyWhole) {
  const RuntimeBytes expected = BuildBackup(tree_.path());
  BackupOutcome outcome;
  {
    FailingFileSystem files;
    files.Fail({FileCall::Write, ENOSPC, Native(DesktopFolder()), -1, /*skip=*/1});
    outcome = Backup();
    EXPECT_GT(files.failures(FileCall::Write), 0);
  }
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].folder, DesktopFolder());
  EXPECT_EQ(outcome.failures[0].step, BackupWriteFailure::Step::Write);
  EXPECT_EQ(outcome.failures[0].error, ENOSPC);
  EXPECT_TRUE(FilesIn(DesktopFolder()).isEmpty());  // neither a cut backup nor its temporary
  EXPECT_EQ(outcome.written, QStringList{BackupFolder() + kBackupName});
  EXPECT_EQ(ReadFileForTest(BackupFolder() + kBackupName).toStdString(), expected);
}

TEST_F(FileFaults, BackupWithEveryReadAndWriteInterruptedIsByteExact) {
  const RuntimeBytes expected = BuildBackup(tree_.path());
  BackupOutcome outcome;
  {
    FailingFileSystem files;
    files.InterruptEach(FileCall::Read);
    files.InterruptEach(FileCall::Write);
    files.LimitWrites(64 << 10);
    outcome = Backup();
    EXPECT_GE(files.failures(FileCall::Read), 4);   // at least one per file packed
    EXPECT_GE(files.failures(FileCall::Write), 2);  // at least one per copy
  }
  EXPECT_TRUE(outcome.failures.empty());
  ASSERT_EQ(outcome.written.size(), 2);
  for (const QString& path : outcome.written)
    EXPECT_EQ(ReadFileForTest(path).toStdString(), expected) << path.toStdString();
}

TEST_F(FileFaults, RestoreOntoADiskThatFillsUpKeepsWhatWasWrittenWholeAndTellsTheFailure) {
  const RuntimeBytes image = BuildBackup(tree_.path());
  ChangeTree();
  RestoreReport report;
  {
    FailingFileSystem files;
    // a.txt and b.txt go whole, then the first piece of c.bin; the disk is full from there on.
    files.Fail({FileCall::Write, ENOSPC, {}, -1, /*skip=*/3});
    report = RestoreBackup(image);
    EXPECT_GT(files.failures(FileCall::Write), 0);
  }
  EXPECT_EQ(report.written, 2u);
  EXPECT_EQ(report.failed, 2u);
  EXPECT_EQ(report.failedPaths,
            (std::vector<std::string>{Native(tree_.filePath("c.bin")), Native(tree_.filePath("d.txt"))}));
  EXPECT_EQ(ReadFileForTest(tree_.filePath("a.txt")), "first");
  EXPECT_EQ(ReadFileForTest(tree_.filePath("b.txt")), "second");
  // The files that did not fit keep what they held: no cut file under their names.
  EXPECT_EQ(ReadFileForTest(tree_.filePath("c.bin")), "changed");
  EXPECT_EQ(ReadFileForTest(tree_.filePath("d.txt")), "changed");
  EXPECT_EQ(FilesIn(tree_.path()), (QStringList{"a.txt", "b.txt", "c.bin", "d.txt"}));  // no temporaries
}

TEST_F(FileFaults, RestoreWithEveryReadAndWriteInterruptedIsByteExact) {
  QTemporaryDir elsewhere;
  const QString backupFile = elsewhere.filePath(kBackupName);
  const RuntimeBytes image = BuildBackup(tree_.path());
  WriteFileForTest(backupFile, QByteArray::fromStdString(image));
  ChangeTree();
  RestoreReport report;
  {
    FailingFileSystem files;
    // As on a file system that cannot map a file: the backup is read.
    files.Fail({FileCall::Mmap, ENODEV});
    files.InterruptEach(FileCall::Read);
    files.InterruptEach(FileCall::Write);
    files.LimitWrites(64 << 10);
    report = RestoreBackupFile(backupFile);
    EXPECT_GT(files.failures(FileCall::Read), 0);
    EXPECT_GE(files.failures(FileCall::Write), 4);  // at least one per file
  }
  EXPECT_FALSE(report.unreadable);
  EXPECT_EQ(report.written, 4u);
  EXPECT_EQ(report.failed, 0u);
  for (const auto& [name, bytes] : originals_)
    EXPECT_EQ(ReadFileForTest(tree_.filePath(name)), bytes) << name.toStdString();
  EXPECT_EQ(FilesIn(tree_.path()), (QStringList{"a.txt", "b.txt", "c.bin", "d.txt"}));
}

// A backup finished at the same moment elsewhere takes the name between the look for a free name and
// the rename: the copy moves on to the next number, whichever way the file system places a new name
// without replacing, and the earlier backup is never touched.
TEST_F(FileFaults, ANameTakenAfterTheLookMovesTheBackupToTheNextNumber) {
  const QString earlier = DesktopFolder() + kBackupName;
  const QString numbered = DesktopFolder() + QStringLiteral("2021年7月29日18时5分3秒 (2).ybfs");
  struct Case {
    const char* fileSystem;
    std::vector<FileFault> faults;
  };
  const Case cases[] = {
      {"rename that refuses to replace", {}},
      {"hard link instead", {{FileCall::RenameNoReplace, ENOSYS}}},
      {"neither: a look, then a rename", {{FileCall::RenameNoReplace, ENOSYS}, {FileCall::Link, EPERM}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.fileSystem);
    QFile::remove(numbered);
    QFile::remove(BackupFolder() + kBackupName);
    WriteFileForTest(earlier, "earlier");
    BackupOutcome outcome;
    {
      FailingFileSystem files;
      // The look for a free name misses the desktop's earlier backup once, as if it came just after.
      files.Fail({FileCall::Lstat, ENOENT, Native(earlier), /*times=*/1});
      for (const FileFault& fault : test.faults) files.Fail(fault);
      outcome = Backup();
      EXPECT_EQ(files.failures(FileCall::Lstat), 1);
    }
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(outcome.written, (QStringList{numbered, BackupFolder() + kBackupName}));
    EXPECT_EQ(ReadFileForTest(earlier), "earlier");
    EXPECT_EQ(ReadFileForTest(numbered).toStdString(), BuildBackup(tree_.path()));
    EXPECT_EQ(FilesIn(DesktopFolder()), (QStringList{QFileInfo(numbered).fileName(), kBackupName}));
  }
}

// A copy that cannot be put under its name is reported with the reason, leaves no temporary, and
// the other copy is still written.
TEST_F(FileFaults, ABackupThatCannotBeNamedIsReportedAndLeavesNothing) {
  struct Case {
    const char* step;
    std::vector<FileFault> faults;
    int error;
  };
  const std::string desktop = Native(DesktopFolder());
  const Case cases[] = {
      {"rename refused", {{FileCall::RenameNoReplace, EIO, desktop}}, EIO},
      {"link refused", {{FileCall::RenameNoReplace, ENOSYS}, {FileCall::Link, EACCES, desktop}}, EACCES},
      {"rename after the look refused",
       {{FileCall::RenameNoReplace, ENOSYS}, {FileCall::Link, EPERM}, {FileCall::Rename, EROFS, desktop}},
       EROFS},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.step);
    QFile::remove(BackupFolder() + kBackupName);
    BackupOutcome outcome;
    {
      FailingFileSystem files;
      for (const FileFault& fault : test.faults) files.Fail(fault);
      outcome = Backup();
    }
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].folder, DesktopFolder());
    EXPECT_EQ(outcome.failures[0].step, BackupWriteFailure::Step::Name);
    EXPECT_EQ(outcome.failures[0].error, test.error);
    EXPECT_EQ(outcome.written, QStringList{BackupFolder() + kBackupName});
    EXPECT_TRUE(FilesIn(DesktopFolder()).isEmpty());
    EXPECT_TRUE(BackupOutcomeMessage(outcome).contains(DesktopFolder() + QStringLiteral("：无法命名备份文件（")));
  }
}

// Restore keeps one extra descriptor per file system for the batch's flush; when none can be had
// (too many open files) the record it was for fails alone and leaves no temporary.
TEST_F(FileFaults, RestoreWithoutADescriptorForTheFlushFailsThatFileOnly) {
  const RuntimeBytes image = BuildBackup(tree_.path());
  ChangeTree();
  RestoreReport report;
  {
    FailingFileSystem files;
    files.Fail({FileCall::Dup, EMFILE, {}, /*times=*/1});
    report = RestoreBackup(image);
    EXPECT_EQ(files.failures(FileCall::Dup), 1);
  }
  EXPECT_EQ(report.written, 3u);
  EXPECT_EQ(report.failedPaths, std::vector<std::string>{Native(tree_.filePath("a.txt"))});
  EXPECT_EQ(ReadFileForTest(tree_.filePath("a.txt")), "changed");
  for (const auto& [name, bytes] : originals_) {
    if (name == "a.txt") continue;
    EXPECT_EQ(ReadFileForTest(tree_.filePath(name)), bytes) << name.toStdString();
  }
  EXPECT_EQ(FilesIn(tree_.path()), (QStringList{"a.txt", "b.txt", "c.bin", "d.txt"}));
}

// The names put in place last reach the disk before the restore ends: when their folder fails to
// flush (a failing disk), its files may not outlive a crash and are not counted as written; a file
// system that cannot flush folders at all is no failure.
TEST_F(FileFaults, RestoreWhoseFolderCannotBeFlushedAtTheEndTellsTheFailure) {
  const RuntimeBytes image = BuildBackup(tree_.path());
  for (const auto& [error, written] : {std::pair{EIO, 0u}, std::pair{EINVAL, 4u}}) {
    ChangeTree();
    RestoreReport report;
    {
      FailingFileSystem files;
      files.Fail({FileCall::Fsync, error, Native(tree_.path())});
      report = RestoreBackup(image);
      EXPECT_EQ(files.failures(FileCall::Fsync), 1);
    }
    EXPECT_EQ(report.written, written) << error;
    EXPECT_EQ(report.failed, 4u - written) << error;
    EXPECT_EQ(report.failedPaths.size(), 4u - written) << error;
  }
}

// A backup read where it lies, whose later part cannot be mapped (a disk that fails half-way): the
// records before the failure are written, the one it cut and those after it are not, and the
// restore says the backup could not be read.
TEST_F(FileFaults, RestoreWhoseBackupFailsHalfWayWritesTheWholeRecordsBeforeIt) {
  QTemporaryDir elsewhere;
  const QString backupFile = elsewhere.filePath(kBackupName);
  auto path = [this](const char* name) { return Native(tree_.filePath(name)); };
  // The first part mapped holds 8 MB: "a.txt", "b.bin" and the start of "c.bin".
  const std::string plain = Record(path("a.txt"), "restored a") + Record(path("b.bin"), std::string(6 << 20, 'b')) +
                            Record(path("c.bin"), std::string(4 << 20, 'c')) + Record(path("d.txt"), "restored d");
  WriteFileForTest(backupFile, QByteArray::fromStdString(Rc4Transform(plain, kBackupKey)));
  ChangeTree();
  RestoreReport report;
  {
    FailingFileSystem files;
    files.Fail({FileCall::Mmap, EIO, {}, -1, /*skip=*/1});
    report = RestoreBackupFile(backupFile);
    EXPECT_EQ(files.failures(FileCall::Mmap), 1);
  }
  EXPECT_TRUE(report.unreadable);
  EXPECT_FALSE(report.truncated);  // the file is whole; reading it failed
  EXPECT_EQ(report.written, 2u);
  EXPECT_EQ(ReadFileForTest(tree_.filePath("a.txt")), "restored a");
  EXPECT_EQ(ReadFileForTest(tree_.filePath("b.bin")), QByteArray(6 << 20, 'b'));
  EXPECT_EQ(ReadFileForTest(tree_.filePath("c.bin")), "changed");
  EXPECT_EQ(ReadFileForTest(tree_.filePath("d.txt")), "changed");
  EXPECT_EQ(FilesIn(tree_.path()), (QStringList{"a.txt", "b.bin", "b.txt", "c.bin", "d.txt"}));  // no temporaries
}

}  // namespace
