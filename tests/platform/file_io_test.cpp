#include "platform/file_io.h"

#include "support/failing_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every name in the folder, hidden ones included: a leftover temporary shows here.
QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

mode_t ModeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 0777;
}

}  // namespace

TEST(FileIo, WriteIsWholeAndLeavesNoTemporary) {
  QTemporaryDir dir;
  QString path = dir.filePath("note.txt");
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old content")));
  ASSERT_TRUE(WriteFileAtomic(path, std::string("new\0bytes", 9)));
  EXPECT_EQ(*ReadWholeFile(path), QByteArray("new\0bytes", 9));
  EXPECT_EQ(EntriesOf(dir.path()), QStringList{"note.txt"});
  ASSERT_TRUE(WriteFileAtomic(path, std::string()));
  EXPECT_EQ(ReadWholeFile(path)->size(), 0);
}

TEST(FileIo, FailuresAreReportedNotThrown) {
  QTemporaryDir dir;
  EXPECT_FALSE(WriteFileAtomic(dir.filePath("missing/folder/x.txt"), "x"));
  EXPECT_EQ(WriteFileAtomicWithResult(dir.filePath("missing/x.txt"), "x").error, ENOENT);
  EXPECT_EQ(WriteFileAtomicWithResult(dir.path(), "x").error, EISDIR);
  int error = 0;
  EXPECT_FALSE(ReadWholeFile(dir.filePath("absent"), nullptr, &error).has_value());
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(ReadWholeFile(dir.path()).has_value());
}

// Whichever step fails, the caller learns why, the old bytes stay and no temporary is left behind.
TEST(FileIo, AFailingStepKeepsTheOldFile) {
  struct Case {
    const char* name;
    FileFault fault;
  };
  const Case cases[] = {
      {"folder without write access", {FileCall::Open, EACCES}},
      {"disk full while writing", {FileCall::Write, ENOSPC}},
      {"disk full after the first piece", {FileCall::Write, ENOSPC, {}, -1, /*skip=*/1}},
      {"flush fails", {FileCall::Fsync, EIO}},
      {"close reports a lost write", {FileCall::Close, EIO}},
      {"rename refused", {FileCall::Rename, EACCES}},
      {"permissions refused", {FileCall::Fchmod, EPERM}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("note.txt");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    FailingFileSystem files;
    files.LimitWrites(4);  // several write calls, so a failure after the first piece is possible
    files.Fail(c.fault);
    const WriteResult result = WriteFileAtomicWithResult(path, "new content");
    EXPECT_EQ(result.error, c.fault.error);
    EXPECT_EQ(files.failures(c.fault.call), 1);
    files.Heal();
    EXPECT_EQ(*ReadWholeFile(path), QByteArray("old"));
    EXPECT_EQ(EntriesOf(dir.path()), QStringList{"note.txt"});
  }
}

// Interrupted calls and short writes are part of normal life: the write still completes.
TEST(FileIo, InterruptionsAndShortWritesStillWriteEverything) {
  const FileFault faults[] = {
      {FileCall::Open, EINTR, {}, 1},
      {FileCall::Write, EINTR, {}, 2},
      {FileCall::Fsync, EINTR, {}, 1},
  };
  for (const FileFault& fault : faults) {
    QTemporaryDir dir;
    const QString path = dir.filePath("note.txt");
    FailingFileSystem files;
    files.LimitWrites(3);
    files.Fail(fault);
    const QByteArray text(1000, 'x');
    EXPECT_TRUE(WriteFileAtomic(path, text.toStdString()));
    EXPECT_EQ(files.failures(fault.call), fault.times);
    EXPECT_EQ(*ReadWholeFile(path), text);
  }
}

TEST(FileIo, ReplacingKeepsPermissionsAndFollowsLinks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("shared.txt");
  ASSERT_TRUE(WriteFileAtomic(path, "a"));
  ::chmod(QFile::encodeName(path).constData(), 0640);
  ASSERT_TRUE(WriteFileAtomic(path, "b"));
  EXPECT_EQ(ModeOf(path), 0640u);
  ASSERT_TRUE(WriteFileAtomic(path, "secret", /*ownerOnly=*/true));
  EXPECT_EQ(ModeOf(path), 0600u);

  const QString link = dir.filePath("link.txt");
  ASSERT_TRUE(QFile::link(path, link));
  ASSERT_TRUE(WriteFileAtomic(link, "through the link"));
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);
  EXPECT_EQ(*ReadWholeFile(path), QByteArray("through the link"));
}

// The stamp tells the file that was read or written from one another program put there.
TEST(FileIo, StampsFollowTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("note.txt");
  const WriteResult written = WriteFileAtomicWithResult(path, "mine");
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(StampOfFile(path), written.stamp);
  FileStamp read;
  ASSERT_TRUE(ReadWholeFile(path, &read));
  EXPECT_EQ(read, written.stamp);

  // Another program replaces it atomically with bytes of the same length.
  QFile other(dir.filePath("other"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("them");
  other.close();
  ASSERT_EQ(::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(path).constData()), 0);
  EXPECT_NE(StampOfFile(path), written.stamp);
  EXPECT_FALSE(StampOfFile(dir.filePath("absent")).has_value());
  EXPECT_FALSE(StampOfFile(dir.path()).has_value());
}

TEST(FileIo, AFailedReadGivesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("note.txt");
  ASSERT_TRUE(WriteFileAtomic(path, "text"));
  FailingFileSystem files;
  files.Fail({FileCall::Read, EIO});
  int error = 0;
  EXPECT_FALSE(ReadWholeFile(path, nullptr, &error).has_value());
  EXPECT_EQ(error, EIO);
}
