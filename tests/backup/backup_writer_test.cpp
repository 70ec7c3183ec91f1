/*
 * Tests backup writing from end to end. ListBackupFiles walks a root, PackBackupStream and
 * WriteBackupStream turn that list into ciphered records while reporting progress and entries they
 * could not read, and BuildBackup returns the whole image. MakeFolderBackup and MakeDataBackup
 * name files after a time source, write them to the desktop or to the backup folder and desktop,
 * and return a BackupOutcome. Plain removes the cipher so that results can be compared with Record
 * strings. The command tests use a TempHome and make both destination folders in SetUp.
 */
#include "settings/folders.h"
#include "backup/backup_walk.h"
#include "backup/backup_writer.h"
#include "backup/network_time.h"
#include "platform/staged_file.h"
#include "backup/rc4.h"
#include "backup_test_support.h"
#include "text/qt_codecs.h"
#include "platform/special_folders.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The cipher is its own inverse, so ciphering the image again with the backup key gives the plain
// record stream.
std::string Plain(const RuntimeBytes& image) { return Rc4Transform(image, kBackupKey); }

// Every command test names its files after this moment, whose text is 2021年7月29日18时5分3秒.
QDateTime FixedTime() { return QDateTime(QDate(2021, 7, 29), QTime(18, 5, 3)); }

// The image is just the two records ciphered, with no header or padding: sizes match, and the
// cipher run with the fixed fallback key gives the same bytes as kBackupKey.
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

// A folder's files come before its subfolders, and each subfolder is walked fully before the next:
// z.txt, then a/, then b/ with m.txt and 笔记.txt before b/c/. Hidden files are included, empty
// folders add nothing, and a non-ASCII name is written in GBK.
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

// A root that is an empty folder, a regular file, a missing path or an empty string gives no
// records.
TEST(BuildBackup, EmptyFolderPlainFileOrMissingRootGiveAnEmptyImage) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("file.txt"), "content");
  QDir().mkpath(dir.filePath("empty"));
  EXPECT_EQ(BuildBackup(dir.filePath("empty")), "");
  EXPECT_EQ(BuildBackup(dir.filePath("file.txt")), "");
  EXPECT_EQ(BuildBackup(dir.filePath("missing")), "");
  EXPECT_EQ(BuildBackup(""), "");
}

// Of the entries made here, only real, real-link and folder/in.txt become records. Problems come
// back in name order, each with its kind and the errno from opening it; a link to a folder is
// reported rather than followed.
TEST(PackBackupStream, WhatCannotBeReadIsReportedAndNeverPackedEmpty) {
  QTemporaryDir dir;
  std::string root = Utf8(dir.path()) + "/";
  ASSERT_EQ(::symlink("/nonexistent/target", (root + "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "fifo").c_str(), 0600), 0);  // reading it would block forever
  QDir().mkpath(dir.filePath("folder"));
  ASSERT_EQ(::symlink((root + "folder").c_str(), (root + "folder-link").c_str()), 0);
  ASSERT_EQ(::symlink((root + "loop-b").c_str(), (root + "loop-a").c_str()), 0);
  ASSERT_EQ(::symlink((root + "loop-a").c_str(), (root + "loop-b").c_str()), 0);
  // A bound Unix socket is a file-system entry that open() refuses with ENXIO.
  int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = root + "socket";
  // sun_path must hold the path and its terminating zero, so the length must be strictly less.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  WriteFileForTest(dir.filePath("folder/in.txt"), "in");
  WriteFileForTest(dir.filePath("real"), "ok");
  ASSERT_EQ(::symlink((root + "real").c_str(), (root + "real-link").c_str()), 0);

  std::string plain;
  BackupStreamResult result =
      PackBackupStream(ListBackupFiles(dir.path()), {}, [&](const char* data, std::size_t size) {
        plain.append(data, size);
        return true;
      });
  ::close(socketFd);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.packed, 3u);
  // Only what could be read is packed; a link to a file is packed with the file's content.
  EXPECT_EQ(Rc4Transform(plain, kBackupKey),
            Record(root + "real", "ok") + Record(root + "real-link", "ok") + Record(root + "folder/in.txt", "in"));
  using Kind = BackupProblem::Kind;
  struct Expected {
    const char* name;
    Kind kind;
    int error;
  };
  const Expected expected[] = {{"dangling", Kind::CannotOpen, ENOENT}, {"fifo", Kind::NotRegularFile, 0},
                               {"folder-link", Kind::LinkToFolder, 0}, {"loop-a", Kind::CannotOpen, ELOOP},
                               {"loop-b", Kind::CannotOpen, ELOOP},    {"socket", Kind::CannotOpen, ENXIO}};
  ASSERT_EQ(result.problems.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(result.problems[i].path, dir.path() + "/" + expected[i].name);
    EXPECT_EQ(result.problems[i].kind, expected[i].kind);
    EXPECT_EQ(result.problems[i].error, expected[i].error);
  }
}

TEST(PackBackupStream, FilesAndFoldersWithoutReadPermissionAreReported) {
  // The superuser can read regardless of mode bits, so the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("secret.txt"), "s");
  WriteFileForTest(dir.filePath("closed/inside.txt"), "i");
  WriteFileForTest(dir.filePath("open.txt"), "o");
  ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("secret.txt")).constData(), 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("closed")).constData(), 0), 0);
  // The unreadable folder is reported with a trailing slash as FolderUnreadable and the file with
  // EACCES, yet the one readable file still gives a written backup. The folder's mode is restored
  // afterwards so the temporary directory can be removed.
  BackupOutcome outcome = MakeBackup({dir.path(), {dir.path()}, ".ybfs", true, {}},
                                     [] { return QDateTime(QDate(2021, 7, 29), QTime(18, 5, 3)); });
  ::chmod(QFile::encodeName(dir.filePath("closed")).constData(), 0700);
  EXPECT_EQ(outcome.files, 1u);
  ASSERT_EQ(outcome.unreadable.size(), 2u);
  EXPECT_EQ(outcome.unreadable[0].path, dir.path() + "/closed/");
  EXPECT_EQ(outcome.unreadable[0].kind, BackupProblem::Kind::FolderUnreadable);
  EXPECT_EQ(outcome.unreadable[1].path, dir.path() + "/secret.txt");
  EXPECT_EQ(outcome.unreadable[1].error, EACCES);
  EXPECT_EQ(outcome.written.size(), 1u);
}

// The 10 MiB file must also report while it is read, so more than four reports arrive; counts and
// bytes never go down between reports.
TEST(PackBackupStream, ReportsProgressAfterEveryFile) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a"), QByteArray(10 << 20, 'a'));
  WriteFileForTest(dir.filePath("b"), "bb");
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("c")).constData(), 0600), 0);
  std::vector<BackupProgress> seen;
  BackupStreamControl control;
  control.progress = [&](const BackupProgress& progress) { seen.push_back(progress); };
  PackBackupStream(
      ListBackupFiles(dir.path()), {}, [](const char*, std::size_t) { return true; }, control);
  ASSERT_GE(seen.size(), 4u);  // the start, within the large file, and after each of the three
  EXPECT_EQ(seen.front().filesDone, 0u);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].filesTotal, 3u);
    EXPECT_GE(seen[i].bytesDone, seen[i - 1].bytesDone);
    EXPECT_GE(seen[i].filesDone, seen[i - 1].filesDone);
  }
  EXPECT_EQ(seen.back().filesDone, 3u);  // an unreadable file counts as done
  // Only the content of a and b is counted: the fifo adds no bytes, and paths and separators are
  // not part of bytesDone.
  EXPECT_EQ(seen.back().bytesDone, (10u << 20) + 2);
  EXPECT_GT(seen.size(), 4u);  // a large file reports while it is read, not only at its end
}

// A file whose name GBK cannot hold is dropped, and so is a folder with such a name along with
// what it contains; leftOut reports 2 and only keep.txt is packed.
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

// A mask list joined by | applies in every folder. With "*.ini|*.txt", b.ini comes before a.txt,
// so a folder's files come out grouped in the order of the masks. "*.*" also matches the file with
// no extension.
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

// Content of 3 MiB plus 17 bytes with a changing pattern must come through byte for byte, with the
// next record right after it.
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
  // The sink refuses its second piece, and the stream returns false after exactly two calls, so it
  // stops at the first refusal; a cancel flag that is already set also gives false.
  EXPECT_FALSE(WriteBackupStream(list, {}, [&](const char*, std::size_t) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(WriteBackupStream(
      list, {}, [](const char*, std::size_t) { return true; }, &cancel));
}

// The commands write into the desktop and backup folders, so both are made before each test.
class BackupCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(DesktopFolder()));
    ASSERT_TRUE(QDir().mkpath(BackupFolder()));
  }
  TempHome home_;
};

// The name is BackupTimeText plus .ybfs, the outcome's size equals the file's size on disk, and
// the file gets no permission bits for group or others.
TEST_F(BackupCommands, FolderBackupGoesToTheDesktopNamedAfterTheTimeForItsOwnerOnly) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a.txt"), "x");
  BackupOutcome outcome = MakeFolderBackup(dir.path(), FixedTime);
  QString expectedPath = DesktopFolder() + "2021年7月29日18时5分3秒.ybfs";
  EXPECT_EQ(outcome.written, QStringList{expectedPath});
  EXPECT_EQ(outcome.files, 1u);
  EXPECT_EQ(outcome.size, static_cast<std::uint64_t>(QFileInfo(expectedPath).size()));
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_EQ(Plain(ToStd(ReadFileForTest(expectedPath))), Record(Utf8(dir.path()) + "/a.txt", "x"));
  // Nothing else is left on the desktop (no temporary).
  EXPECT_EQ(QDir(DesktopFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"2021年7月29日18时5分3秒.ybfs"});
  // A folder backup holds private files as much as a data backup does.
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(expectedPath).constData(), &info), 0);
  // 077 selects the group and other permission bits.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

// At the same moment, later backups take " (2)" and " (3)" instead of replacing earlier ones, and
// the first one keeps its content. A folder with no files still produces a file of 0 bytes.
TEST_F(BackupCommands, BackupsOfTheSameMomentNeverReplaceEachOther) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a.txt"), "first");
  ASSERT_EQ(MakeFolderBackup(dir.path(), FixedTime).written.size(), 1u);
  WriteFileForTest(dir.filePath("a.txt"), "second");
  ASSERT_EQ(MakeFolderBackup(dir.path(), FixedTime).written.size(), 1u);
  // An empty folder (a 0-byte backup) is a backup too and is numbered the same way.
  QTemporaryDir empty;
  EXPECT_EQ(MakeFolderBackup(empty.path(), FixedTime).written,
            QStringList{DesktopFolder() + "2021年7月29日18时5分3秒 (3).ybfs"});

  std::string root = Utf8(dir.path()) + "/";
  EXPECT_EQ(Plain(ToStd(ReadFileForTest(DesktopFolder() + "2021年7月29日18时5分3秒.ybfs"))),
            Record(root + "a.txt", "first"));
  EXPECT_EQ(Plain(ToStd(ReadFileForTest(DesktopFolder() + "2021年7月29日18时5分3秒 (2).ybfs"))),
            Record(root + "a.txt", "second"));
  EXPECT_EQ(QFileInfo(DesktopFolder() + "2021年7月29日18时5分3秒 (3).ybfs").size(), 0);
}

TEST_F(BackupCommands, OfflineBackupsShareTheFallbackNameAndAreNumbered) {
  // A port nobody listens on: the time request is refused at once.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the system choose a free loopback port, and getsockname reads back
  // which one it chose. Once the socket is closed, nothing listens there.
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  QString closed = QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port));
  ::close(probe);
  // When FetchNetworkTime cannot reach the address, it gives the fallback time, whose text is the
  // shared year-100 name.
  auto offline = [closed] { return FetchNetworkTime(closed); };

  WriteFileForTest(SettingsFilePath(), "s");
  // A data backup writes one copy to the backup folder and one to the desktop, so there are two
  // paths.
  ASSERT_EQ(MakeDataBackup(offline).written.size(), 2u);
  BackupOutcome second = MakeDataBackup(offline);
  // " (2)", because the first backup already took the plain name in both folders.
  const QString name = "100年1月1日8时 (2).ybf";
  EXPECT_EQ(second.written, (QStringList{BackupFolder() + name, DesktopFolder() + name}));
  EXPECT_TRUE(QFileInfo::exists(BackupFolder() + "100年1月1日8时.ybf"));
}

// Both copies get the same name: the lowest number that is free in both folders at once. A copy in
// the backup folder is enough to push the desktop copy to a higher number, and in the last case a
// .ybfs file and a folder named like the backup do the same.
TEST_F(BackupCommands, CopiesOfADataBackupTakeTheLowestNumberFreeInEveryDestination) {
  const QString base = "2021年7月29日18时5分3秒";
  struct Case {
    QStringList inBackupFolder;
    QStringList onDesktop;
    QString expected;
  };
  const Case cases[] = {
      {{}, {}, base + ".ybf"},
      {{}, {base + ".ybf"}, base + " (2).ybf"},
      {{base + ".ybf", base + " (2).ybf"}, {base + ".ybf"}, base + " (3).ybf"},
      {{base + " (2).ybf"}, {}, base + ".ybf"},
      // Another kind of backup, or a folder, with that name takes it as well.
      {{base + ".ybfs"}, {base + ".ybf/"}, base + " (2).ybf"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.expected.toStdString() + " after " + test.inBackupFolder.join(',').toStdString() + " | " +
                 test.onDesktop.join(',').toStdString());
    // Both folders are wiped and made again, so each case starts with only its own entries.
    ASSERT_TRUE(QDir(BackupFolder()).removeRecursively() && QDir().mkpath(BackupFolder()));
    ASSERT_TRUE(QDir(DesktopFolder()).removeRecursively() && QDir().mkpath(DesktopFolder()));
    auto place = [](const QString& folder, const QStringList& names) {
      for (const QString& name : names) {
        if (name.endsWith('/'))
          QDir().mkpath(folder + name);
        else
          WriteFileForTest(folder + name, "earlier");
      }
    };
    place(BackupFolder(), test.inBackupFolder);
    place(DesktopFolder(), test.onDesktop);
    BackupOutcome outcome = MakeDataBackup(FixedTime);
    EXPECT_EQ(outcome.written, (QStringList{BackupFolder() + test.expected, DesktopFolder() + test.expected}));
    // Earlier .ybf files must still say "earlier", so a name clash always gives a new number and
    // never overwrites.
    for (const QString& name : test.inBackupFolder + test.onDesktop)
      if (name.endsWith(".ybf") && !name.endsWith('/')) {
        QString path = (test.inBackupFolder.contains(name) ? BackupFolder() : DesktopFolder()) + name;
        EXPECT_EQ(ReadFileForTest(path), "earlier") << path.toStdString();
      }
  }
}

TEST_F(BackupCommands, DataBackupWritesTwoEqualFilesAndLeavesEarlierDataBackupsOut) {
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n");
  WriteFileForTest(BackupFolder() + "earlier.ybf", "old");
  WriteFileForTest(BackupFolder() + "kept.ybfs", "folder backup");
  WriteFileForTest(BackupFolder() + "nested/deeper.ybf", "deeper");
  WriteFileForTest(ProgramDataFolder() + "elsewhere.ybf", "elsewhere");
  BackupOutcome outcome = MakeDataBackup(FixedTime);
  const QString name = "2021年7月29日18时5分3秒.ybf";
  ASSERT_EQ(outcome.written, (QStringList{BackupFolder() + name, DesktopFolder() + name}));
  QByteArray inFolder = ReadFileForTest(BackupFolder() + name);
  EXPECT_EQ(inFolder, ReadFileForTest(DesktopFolder() + name));

  // The root is the data folder as written; only the backup folder's own ".ybf" files stay out.
  std::string root = Utf8(ProgramDataFolder());
  // The backup folder's name is written in GBK, like every other name inside the image.
  std::string backups = root + QStringToGbk("备份文件/");
  std::string expected = Record(root + "Kavelin.ini", "[morvek]\r\n") + Record(root + "elsewhere.ybf", "elsewhere") +
                         Record(backups + "kept.ybfs", "folder backup") +
                         Record(backups + "nested/deeper.ybf", "deeper");
  EXPECT_EQ(Plain(ToStd(inFolder)), expected);
  // The data folder holds the mail session: its backups are for their owner's eyes only.
  EXPECT_EQ(QFileInfo(BackupFolder() + name).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

  // So data backups do not grow with every run.
  BackupOutcome next = MakeDataBackup(FixedTime);
  ASSERT_EQ(next.written.size(), 2u);
  // written[0] is the copy in the backup folder. It matches the first image because the first
  // run's copy there is left out.
  EXPECT_EQ(ReadFileForTest(next.written[0]), inFolder);
}

// With the desktop gone, the desktop copy fails at Create with ENOENT and the desktop is not made
// again, while the backup-folder copy is still written. A folder backup, which goes only to the
// desktop, then writes nothing and reports one failure.
TEST_F(BackupCommands, AMissingDestinationIsReportedAndTheOtherStillWritten) {
  ASSERT_TRUE(QDir(DesktopFolder()).removeRecursively());
  WriteFileForTest(SettingsFilePath(), "s");
  BackupOutcome outcome = MakeDataBackup(FixedTime);
  EXPECT_EQ(outcome.written, QStringList{BackupFolder() + "2021年7月29日18时5分3秒.ybf"});
  EXPECT_FALSE(QFileInfo::exists(DesktopFolder()));
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].folder, DesktopFolder());
  EXPECT_EQ(outcome.failures[0].step, BackupWriteFailure::Step::Create);
  EXPECT_EQ(outcome.failures[0].error, ENOENT);

  outcome = MakeFolderBackup(ProgramDataFolder(), FixedTime);
  EXPECT_TRUE(outcome.written.isEmpty());
  EXPECT_EQ(outcome.failures.size(), 1u);
}

// The file-size limit makes every write past it fail as a full disk does (EFBIG instead of ENOSPC).
class FileSizeLimit {
 public:
  // Lowers only the soft limit and keeps the rest of the saved limits; the destructor restores
  // them and the earlier signal handler.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process on a write past the limit; when it is ignored, the write
    // fails with EFBIG instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  // The limits in place before construction, restored by the destructor.
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// A 4 MiB file under a 1 MiB limit fails part way through with EFBIG at step Write.
TEST_F(BackupCommands, AWriteThatFailsPartWayLeavesNoFileBehind) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("big.bin"), QByteArray(4 << 20, 'b'));
  WriteFileForTest(DesktopFolder() + "2021年7月29日18时5分3秒.ybfs", "an earlier backup");
  BackupOutcome outcome;
  {
    // The braces lift the limit before the checks, so later writes in this process are not cut
    // short.
    FileSizeLimit limit(1 << 20);
    outcome = MakeFolderBackup(dir.path(), FixedTime);
  }
  EXPECT_TRUE(outcome.written.isEmpty());
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].step, BackupWriteFailure::Step::Write);
  EXPECT_EQ(outcome.failures[0].error, EFBIG);
  // Neither a cut backup under a backup's name nor its temporary is left; the earlier one is whole.
  EXPECT_EQ(QDir(DesktopFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"2021年7月29日18时5分3秒.ybfs"});
  // The earlier backup with the same name is untouched, so the failed write never reached that
  // name.
  EXPECT_EQ(ReadFileForTest(DesktopFolder() + "2021年7月29日18时5分3秒.ybfs"), "an earlier backup");
}

// The time source sets cancel just before the file would be named. The outcome reports the cancel,
// and the desktop stays empty, without even a temporary file.
TEST_F(BackupCommands, ACancelledBackupLeavesNothing) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a.txt"), "x");
  std::atomic<bool> cancel{false};
  // Cancelled while the time is asked for, the last moment before the file would be named.
  BackupOutcome outcome = MakeFolderBackup(
      dir.path(),
      [&cancel] {
        cancel = true;
        return FixedTime();
      },
      BackupStreamControl{&cancel, {}});
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(outcome.written.isEmpty());
  EXPECT_TRUE(QDir(DesktopFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A process id that no process can have (above the largest the kernel hands out).
constexpr const char* kDeadOwner = "2147483646";

// Forks a child that exits at once and reaps it, returning the pid of a process that has ended.
pid_t ExitedChild() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A backup removes stale temporaries only from the folder it writes to. Only names matching
// .kavelin-<pid>-…-<n>.part whose pid belongs to no running process are removed; this process's
// temporary, pid 1's, other names and the .partial suffix stay. The other folder keeps all of
// them.
TEST_F(BackupCommands, StaleTemporariesOfDeadProcessesAreSweptFromTheFoldersTouched) {
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {std::string(".kavelin-") + kDeadOwner + "-0badc0de-0.part", true},
      {".kavelin-" + std::to_string(ExitedChild()) + "-0badc0de-3.part", true},
      {".kavelin-" + std::to_string(::getpid()) + "-0badc0de-1.part", false},  // this very process
      {".kavelin-1-0badc0de-2.part", false},                                   // a running process
      {".kavelin-notes.part", false},                                          // not one of ours
      {std::string(".kavelin-") + kDeadOwner + "-0badc0de-0.partial", false},
      {std::string("kavelin-") + kDeadOwner + "-0badc0de-0.part", false},
  };
  QTemporaryDir elsewhere;
  for (const Case& test : cases) {
    WriteFileForTest(DesktopFolder() + QString::fromStdString(test.name), "left by a killed backup");
    WriteFileForTest(elsewhere.filePath(QString::fromStdString(test.name)), "not touched");
  }
  // The folder backed up holds the half-written temporary of a backup running now: it stays out.
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("a.txt"), "x");
  // This matches this process's own temporary: it is left out of the records, while the look-alike
  // ".kavelin-notes.part" is packed as the user's file.
  WriteFileForTest(dir.filePath(QString::fromStdString(cases[2].name)), "half written");
  WriteFileForTest(dir.filePath(".kavelin-notes.part"), "a file of the user's");
  BackupOutcome outcome = MakeFolderBackup(dir.path(), FixedTime);
  ASSERT_EQ(outcome.written.size(), 1u);
  std::string root = Utf8(dir.path()) + "/";
  EXPECT_EQ(Plain(ToStd(ReadFileForTest(outcome.written[0]))),
            Record(root + ".kavelin-notes.part", "a file of the user's") + Record(root + "a.txt", "x"));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(QFileInfo::exists(DesktopFolder() + QString::fromStdString(test.name)), !test.removed);
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QString::fromStdString(test.name))));
  }
  // Called directly on the folder that was not touched, it removes the same two dead-owner files
  // and returns that count.
  EXPECT_EQ(RemoveStaleTemporaries(Utf8(elsewhere.path()) + "/"), 2u);
}

}  // namespace
