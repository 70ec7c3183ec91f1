#include "platform/file_io.h"

#include "support/failing_file_system.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <thread>
#include <vector>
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

// Making a new file never replaces one, however late the other one appears and whichever way the
// file system lets a name be taken without replacing: in one rename, through a hard link, or (FAT) a
// look before the rename.
TEST(FileIo, ACreatedFileNeverReplacesAnother) {
  struct Route {
    const char* name;
    std::vector<FileFault> faults;
  };
  const Route routes[] = {
      {"rename that refuses to replace", {}},
      {"hard link", {{FileCall::RenameNoReplace, EINVAL}}},
      {"look, then rename", {{FileCall::RenameNoReplace, ENOSYS}, {FileCall::Link, EPERM}}},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("note.txt");
    {
      FailingFileSystem files;
      // Another program makes the note while ours is being written: it appears at the first placing step.
      files.AppearBefore(FileCall::RenameNoReplace, "/note.txt", "theirs");
      for (const FileFault& fault : route.faults) files.Fail(fault);
      EXPECT_EQ(CreateFileAtomic(path, "mine").error, EEXIST);
    }
    EXPECT_EQ(*ReadWholeFile(path), QByteArray("theirs"));
    EXPECT_EQ(EntriesOf(dir.path()), QStringList{"note.txt"});

    // The same route makes a file whose name stays free.
    FailingFileSystem files;
    for (const FileFault& fault : route.faults) files.Fail(fault);
    const WriteResult made = CreateFileAtomic(dir.filePath("free.txt"), "mine");
    ASSERT_TRUE(made.ok()) << made.error;
    files.Heal();
    EXPECT_EQ(*ReadWholeFile(dir.filePath("free.txt")), QByteArray("mine"));
    EXPECT_EQ(StampOfFile(dir.filePath("free.txt")), made.stamp);
    EXPECT_EQ(EntriesOf(dir.path()), (QStringList{"free.txt", "note.txt"}));
  }
}

TEST(FileIo, CreatingRefusesWhatStandsThereAndReportsFailures) {
  QTemporaryDir dir;
  const QString note = dir.filePath("note.txt");
  WriteFileForTest(note, "old");
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.txt")));
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
  for (const char* taken : {"note.txt", "dangling.txt", "folder.txt"}) {
    EXPECT_EQ(CreateFileAtomic(dir.filePath(taken), "new").error, EEXIST) << taken;
  }
  EXPECT_EQ(ReadFileForTest(note), "old");
  EXPECT_EQ(QFileInfo(dir.filePath("dangling.txt")).symLinkTarget(), dir.filePath("nowhere"));
  EXPECT_FALSE(QFile::exists(dir.filePath("nowhere")));
  EXPECT_EQ(CreateFileAtomic(dir.filePath("missing/x.txt"), "x").error, ENOENT);
  {
    FailingFileSystem files;
    files.Fail({FileCall::Write, ENOSPC});
    EXPECT_EQ(CreateFileAtomic(dir.filePath("full.txt"), "x").error, ENOSPC);
  }
  EXPECT_EQ(EntriesOf(dir.path()), (QStringList{"dangling.txt", "note.txt"}));
}

// Many writers make the same name at once: one of them makes it, the others learn it exists, and
// the file holds the one writer's bytes whole.
TEST(FileIo, OneOfManyCreatorsWins) {
  QTemporaryDir dir;
  const QString path = dir.filePath("note.txt");
  constexpr int kWriters = 8;
  std::vector<int> errors(kWriters, -1);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] { errors[w] = CreateFileAtomic(path, std::string(4096, char('a' + w))).error; });
  for (std::thread& writer : writers) writer.join();
  int winner = -1;
  for (int w = 0; w < kWriters; ++w) {
    if (errors[w] == 0) {
      EXPECT_EQ(winner, -1) << "two writers made the file";
      winner = w;
    } else {
      EXPECT_EQ(errors[w], EEXIST);
    }
  }
  ASSERT_NE(winner, -1);
  EXPECT_EQ(ReadFileForTest(path), QByteArray(4096, char('a' + winner)));
  EXPECT_EQ(EntriesOf(dir.path()), QStringList{"note.txt"});
}
