/*
 * Drives restoring end to end: backups made by BuildBackup, or hand-built record streams encrypted
 * by RestorePlain, go through RestoreBackup or RestoreBackupFile, and each test checks the
 * RestoreReport counts and flags against what landed in a temporary folder. A record is a path, a
 * name separator and content, ended by a record separator. The tests pin down how broken,
 * truncated, duplicate, linked and oversized records are handled and that each write replaces a
 * file whole, leaving no temporary behind. The last test feeds BackupRecordReader directly with a
 * counting sink to show it streams without holding a record.
 */
#include "backup/backup_writer.h"
#include "backup/rc4.h"
#include "backup/restore.h"
#include "backup_test_support.h"
#include "text/qt_codecs.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Encrypts a hand-built plaintext with the default key, so tests can feed record streams that
// BuildBackup would never produce.
RestoreReport RestorePlain(const std::string& plain) { return RestoreBackup(Rc4Transform(plain, kBackupKey)); }

class Restore : public ::testing::Test {
 protected:
  std::string Path(const QString& name) const { return Utf8(dir_.filePath(name)); }
  QByteArray Read(const QString& name) const { return ReadFileForTest(dir_.filePath(name)); }
  bool Exists(const QString& name) const { return QFileInfo::exists(dir_.filePath(name)); }
  // Hidden entries are listed too, so a temporary left by a write shows up in the size checks.
  QStringList Entries(const QString& folder = ".") const {
    return QDir(dir_.filePath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QTemporaryDir dir_;
};

TEST_F(Restore, TwoFileExampleWritesTheFileWithContentAndLeavesTheEmptyOneAlone) {
  WriteFileForTest(dir_.filePath("a.txt"), "x");
  WriteFileForTest(dir_.filePath("b.txt"), "");
  // The backup is taken before a.txt changes and b.txt is removed, so the restore must bring back
  // the old content while the empty file is only counted as skipped.
  RuntimeBytes image = BuildBackup(dir_.path());
  WriteFileForTest(dir_.filePath("a.txt"), "changed");
  ASSERT_TRUE(QFile::remove(dir_.filePath("b.txt")));

  RestoreReport report = RestoreBackup(image);
  EXPECT_EQ(Read("a.txt"), "x");
  EXPECT_FALSE(Exists("b.txt"));  // packed empty: not re-created
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(report.skipped, 1u);
  EXPECT_EQ(Entries(), QStringList{"a.txt"});  // no temporaries left
}

TEST_F(Restore, RecreatesAFolderTreeThatNoLongerExists) {
  WriteFileForTest(dir_.filePath("tree/one/1.txt"), "1");
  WriteFileForTest(dir_.filePath("tree/one/two/2.txt"), "22");
  WriteFileForTest(dir_.filePath("tree/笔记/3.txt"), "333");
  // Built from the tree folder, which is then deleted, so the restore must create every level, the
  // non-ASCII name included.
  RuntimeBytes image = BuildBackup(dir_.filePath("tree"));
  ASSERT_TRUE(QDir(dir_.filePath("tree")).removeRecursively());

  QString file = dir_.filePath("backup.ybfs");
  WriteFileForTest(file, QByteArray::fromStdString(image));
  RestoreReport report = RestoreBackupFile(file);
  EXPECT_EQ(report.written, 3u);
  EXPECT_EQ(Read("tree/one/1.txt"), "1");
  EXPECT_EQ(Read("tree/one/two/2.txt"), "22");
  EXPECT_EQ(Read("tree/笔记/3.txt"), "333");
}

TEST_F(Restore, ForeignFilesAndWrongKeysWriteNothing) {
  WriteFileForTest(dir_.filePath("a.txt"), "x");
  // Made with another key, so decrypting with the default key does not yield records.
  RuntimeBytes image = BuildBackup(dir_.path(), "*.*", "another key");
  ASSERT_TRUE(QFile::remove(dir_.filePath("a.txt")));

  EXPECT_EQ(RestoreBackup(image).written, 0u);
  EXPECT_EQ(RestoreBackup("PNG\x89 not a backup at all").written, 0u);
  EXPECT_EQ(RestoreBackup("").written, 0u);
  EXPECT_EQ(RestoreBackupFile(dir_.filePath("missing.ybf")).written, 0u);
  EXPECT_EQ(RestoreBackupFile(dir_.path()).written, 0u);  // a folder, not a file
  // None of the attempts may leave anything, not even the removed a.txt.
  EXPECT_TRUE(Entries().isEmpty());
  // The right key brings it back.
  EXPECT_EQ(RestoreBackup(image, "another key").written, 1u);
  EXPECT_EQ(Read("a.txt"), "x");
}

// RestorablePath decodes GBK to UTF-8 and accepts only absolute paths with no '..' component and
// no trailing slash; a lone dot and dots inside names pass.
TEST(RestorablePath, OnlyAbsolutePathsWithoutParentStepsAreWritten) {
  const std::string gbkName = QStringToGbk("/tmp/笔记.txt");
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/tmp/a.txt", "/tmp/a.txt"},
      {gbkName, "/tmp/笔记.txt"},
      {std::string("/tmp/a.txt\0junk", 15), "/tmp/a.txt"},  // the path ends at its first zero byte
      {"/tmp/./a..b/..c", "/tmp/./a..b/..c"},
      {"tmp/a.txt", std::nullopt},
      {"a.txt", std::nullopt},
      {"C:\\Users\\a.txt", std::nullopt},
      {"/tmp/../etc/passwd", std::nullopt},
      {"/..", std::nullopt},
      {"/tmp/x/..", std::nullopt},
      {"/tmp/folder/", std::nullopt},
      {"", std::nullopt},
      {std::string("\0/tmp/a", 7), std::nullopt},
      {"/tmp/\x81\x20.txt", std::nullopt},  // not GBK: the name would change on the way
  };
  for (const auto& [stored, expected] : cases) EXPECT_EQ(RestorablePath(stored), expected) << stored;
}

TEST_F(Restore, RecordsWithRelativeOrParentPathsAreSkipped) {
  // Run from the test folder, so a relative or escaping path that did get written would land here
  // and show in the final listing.
  QDir::setCurrent(dir_.path());
  std::string plain =
      Record("relative.txt", "r") + Record(Path("sub") + "/../escaped.txt", "e") + Record(Path("good.txt"), "g");
  // The relative record and the one climbing out through sub/.. are skipped, not failed, leaving
  // one written.
  RestoreReport report = RestorePlain(plain);
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(report.skipped, 2u);
  EXPECT_EQ(Entries(), QStringList{"good.txt"});
}

// How pieces that do not split into exactly a path and a content are read back.
TEST_F(Restore, SplittingRules) {
  const std::string ns(kNameSeparator), rs(kRecordSeparator);
  struct Case {
    const char* what;
    std::string plain;
    QByteArray expected;  // content of the file; null: not written
  };
  const std::string f = Path("f");
  // A piece becomes a file only if it splits once at the name separator with content left; one
  // trailing name separator is stripped, so ns+ns writes an empty file while ns alone writes
  // nothing, and an unterminated last piece counts as cut short.
  const std::vector<Case> cases = {
      {"plain record", f + ns + "abc" + rs, "abc"},
      {"last record without its separator (cut short)", f + ns + "abc", QByteArray()},
      {"empty content", f + ns + rs, QByteArray()},
      {"name separator inside the content", f + ns + "ab" + ns + "cd" + rs, QByteArray()},
      {"content ending in the name separator loses it", f + ns + "ab" + ns + rs, "ab"},
      {"content that is the name separator alone", f + ns + ns + rs, ""},
      {"record separator inside the content cuts it", f + ns + "ab" + rs + "cd" + rs, "ab"},
      {"no name separator", f + rs, QByteArray()},
      {"empty pieces around", rs + rs + f + ns + "z" + rs + rs, "z"},
  };
  // Each case removes f first, so its result stands on its own.
  for (const Case& c : cases) {
    QFile::remove(dir_.filePath("f"));
    RestorePlain(c.plain);
    EXPECT_EQ(Exists("f"), !c.expected.isNull()) << c.what;
    if (!c.expected.isNull()) {
      EXPECT_EQ(Read("f"), c.expected) << c.what;
    }
    // At most f itself may remain; more would mean a temporary was left.
    EXPECT_LE(Entries().size(), 1) << c.what;
  }
}

TEST_F(Restore, AFailedRecordDoesNotStopTheOthersAndOrderIsKept) {
  // A file stands where a folder is needed and a folder where a file should go; both records fail.
  WriteFileForTest(dir_.filePath("blocker"), "a file where a folder should be");
  QDir().mkpath(dir_.filePath("folder-at-target"));
  std::string plain = Record(Path("blocker") + "/inside.txt", "no") + Record(Path("folder-at-target"), "no") +
                      Record(Path("twice"), "first") + Record(Path("twice"), "second") +
                      // A file, then a path below it: the second cannot make its folder.
                      Record(Path("x"), "file") + Record(Path("x") + "/y", "below") + Record(Path("after"), "ok");
  RestoreReport report = RestorePlain(plain);
  // Four writes, both copies of twice, x and after; each of the three failures is counted and the
  // rest carry on.
  EXPECT_EQ(report.written, 4u);
  EXPECT_EQ(report.skipped, 0u);
  EXPECT_EQ(report.failed, 3u);
  std::vector<std::string> failed = report.failedPaths;
  // Sorted because only the set of failed paths is checked, not their order.
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed,
            (std::vector<std::string>{Path("blocker") + "/inside.txt", Path("folder-at-target"), Path("x") + "/y"}));
  // The later record for the same path wins, so records are applied in stream order.
  EXPECT_EQ(Read("twice"), "second");
  EXPECT_EQ(Read("x"), "file");
  EXPECT_EQ(Read("after"), "ok");
  EXPECT_TRUE(QFileInfo(dir_.filePath("folder-at-target")).isDir());
  EXPECT_EQ(Entries().size(), 5);  // blocker, folder-at-target, twice, x, after
}

TEST_F(Restore, LargeContentsAreWrittenWholeOrNotAtAll) {
  // Just over 5 MiB with a varying byte pattern rather than one repeated byte.
  QByteArray big(5 * 1024 * 1024 + 3, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i ^ (i >> 11));
  big.replace(QByteArray(kNameSeparator.data(), 15), "-");  // keep the content free of separators
  big.replace(QByteArray(kRecordSeparator.data(), 16), "-");
  std::string ns(kNameSeparator);
  // The second piece has a name separator inside its content, so by the splitting rules it is
  // broken; it follows a good record to show the first still lands.
  std::string plain = Record(Path("new/deep/big.bin"), ToStd(big)) +
                      // A big content that turns out to be a broken record leaves nothing behind,
                      // not even the folders made for it.
                      Path("other/big.bin") + ns + ToStd(big) + ns + "tail" + std::string(kRecordSeparator);
  RestoreReport report = RestorePlain(plain);
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(Read("new/deep/big.bin"), big);
  // Neither the broken file nor the folders made for it may remain.
  EXPECT_FALSE(Exists("other"));
  EXPECT_EQ(Entries("new/deep"), QStringList{"big.bin"});
}

TEST_F(Restore, ReplacingAFileKeepsItsPermissions) {
  WriteFileForTest(dir_.filePath("secret.ini"), "old");
  ASSERT_TRUE(QFile::setPermissions(dir_.filePath("secret.ini"), QFile::ReadOwner | QFile::WriteOwner));
  RestorePlain(Record(Path("secret.ini"), "new"));
  EXPECT_EQ(Read("secret.ini"), "new");
  // The replaced file keeps its owner-only mode instead of taking a new file's default.
  EXPECT_EQ(QFileInfo(dir_.filePath("secret.ini")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// A backup cut short anywhere keeps the records before the cut and never writes the piece it cut:
// that would replace a good file with the start of one.
TEST_F(Restore, TruncatedStreamsWriteTheWholeRecordsOnly) {
  const std::string first = Record(Path("first"), "one");
  const std::string last = Record(Path("last"), "the whole content");
  const std::string whole = first + last;
  const std::size_t lastStart = first.size();
  // Where the content of the last record begins: after first, then its path, then the name
  // separator.
  const std::size_t contentStart = lastStart + Path("last").size() + kNameSeparator.size();
  struct Case {
    const char* what;
    std::size_t keep;  // bytes of `whole` kept
  };
  // Every cut falls inside the last record; in each case first is written and last keeps its old
  // content.
  const std::vector<Case> cases = {
      {"cut in a content", contentStart + 5},
      {"cut in a path", lastStart + 4},
      {"cut in the name separator", contentStart - 6},
      {"cut in the record separator", whole.size() - 3},
      {"cut right after the name separator", contentStart},
  };
  for (const Case& c : cases) {
    // Both files are reset each round, so a case that wrote last would show even after another
    // passed.
    WriteFileForTest(dir_.filePath("first"), "old first");
    WriteFileForTest(dir_.filePath("last"), "old last");
    RestoreReport report = RestorePlain(whole.substr(0, c.keep));
    EXPECT_TRUE(report.truncated) << c.what;
    EXPECT_FALSE(report.notABackup) << c.what;
    EXPECT_EQ(report.written, 1u) << c.what;
    EXPECT_EQ(report.failed, 0u) << c.what;
    EXPECT_EQ(Read("first"), "one") << c.what;
    EXPECT_EQ(Read("last"), "old last") << c.what;
    EXPECT_EQ(Entries().size(), 2) << c.what;  // no temporary left
  }
  // The uncut stream is the control: not flagged truncated, and it does replace last.
  RestoreReport report = RestorePlain(whole);
  EXPECT_FALSE(report.truncated);
  EXPECT_EQ(Read("last"), "the whole content");
}

TEST_F(Restore, ForeignAndEmptyFilesAreToldApart) {
  std::string random(4096, '\0');
  std::uint32_t state = 12345;
  // A fixed linear congruential generator, keeping its top byte, gives the same random-looking
  // bytes on each run.
  for (char& byte : random) byte = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  WriteFileForTest(dir_.filePath("a.txt"), "x");
  RuntimeBytes otherKey = BuildBackup(dir_.path(), "*.*", "another key");
  ASSERT_TRUE(QFile::remove(dir_.filePath("a.txt")));
  struct Case {
    const char* what;
    std::string image;
    bool notABackup;
  };
  // notABackup is set when decrypted bytes yield no record, as for random bytes, another key or
  // separators alone, but not for an empty file or a backup whose records all have empty content.
  const std::vector<Case> cases = {
      {"random bytes", random, true},
      {"another key", otherKey, true},
      {"empty file", "", false},
      {"only record separators",
       Rc4Transform(std::string(kRecordSeparator) + std::string(kRecordSeparator), kBackupKey), true},
      {"a backup of empty files", Rc4Transform(Record(Path("e1"), "") + Record(Path("e2"), ""), kBackupKey), false},
  };
  for (const Case& c : cases) {
    RestoreReport report = RestoreBackup(c.image);
    EXPECT_EQ(report.notABackup, c.notABackup) << c.what;
    EXPECT_FALSE(report.truncated) << c.what;  // nothing of a backup was seen to be cut
    EXPECT_EQ(report.written, 0u) << c.what;
    EXPECT_TRUE(Entries().isEmpty()) << c.what;
  }
  QString missing = dir_.filePath("missing.ybf");
  // A missing file is flagged unreadable, apart from notABackup.
  EXPECT_TRUE(RestoreBackupFile(missing).unreadable);
}

// Options that re-root nothing and know the given home and private folders.
RestoreOptions OptionsFor(const QString& home, const QString& privateFolder = {}) {
  RestoreOptions options;
  // Only the home and private folders are set; every other option keeps its default.
  options.paths.homeFolder = home;
  options.privateFolder = privateFolder;
  return options;
}

TEST_F(Restore, LinksInTheWayAreNeverFollowed) {
  QTemporaryDir elsewhere;
  WriteFileForTest(elsewhere.filePath("victim"), "keep me");
  // One link points at a folder elsewhere, the other at a file there; writing through either would
  // change that folder.
  ASSERT_TRUE(QFile::link(elsewhere.path(), dir_.filePath("linked-folder")));
  ASSERT_TRUE(QFile::link(elsewhere.filePath("victim"), dir_.filePath("linked-file")));
  std::string plain = Record(Path("linked-folder") + "/victim", "through a folder link") +
                      Record(Path("linked-folder") + "/new", "made through a folder link") +
                      Record(Path("linked-file"), "written over the link");
  RestoreReport report = RestoreBackup(Rc4Transform(plain, kBackupKey), {}, OptionsFor(QDir::homePath()));
  // Both records reached through the folder link fail; the record whose target is a link is
  // written by replacing the link.
  EXPECT_EQ(report.failed, 2u);
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(ReadFileForTest(elsewhere.filePath("victim")), "keep me");
  EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("new")));
  // The link at the target was replaced by the file, not written through.
  EXPECT_FALSE(QFileInfo(dir_.filePath("linked-file")).isSymLink());
  EXPECT_EQ(Read("linked-file"), "written over the link");
}

TEST_F(Restore, ReplacedFilesLoseSetIdBitsAndPrivateFilesAreOwnerOnly) {
  WriteFileForTest(dir_.filePath("tool"), "old");
  ASSERT_TRUE(QFile::setPermissions(dir_.filePath("tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                               QFile::ReadGroup | QFile::ExeGroup));
  // 06750 adds the set-user-id and set-group-id bits to 0750, which QFile permission flags cannot
  // express.
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("tool")).constData(), 06750), 0);
  WriteFileForTest(dir_.filePath("data/Kavelin.ini"), "old");
  // The existing data file is readable by group and others before the restore.
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("data/Kavelin.ini")).constData(), 0644), 0);
  std::string plain = Record(Path("tool"), "new") + Record(Path("data/Kavelin.ini"), "cookie") +
                      Record(Path("data/color.ini"), "colours");
  // The data folder is passed as the private folder, so its existing and new files should both end
  // owner-only.
  RestoreBackup(Rc4Transform(plain, kBackupKey), {}, OptionsFor(QDir::homePath(), dir_.filePath("data")));
  auto mode = [this](const QString& name) {
    // Only the permission bits are compared, the set-id bits included.
    struct stat info {};
    ::stat(QFile::encodeName(dir_.filePath(name)).constData(), &info);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(Read("tool"), "new");
  // 06750 becomes 0750: the set-id bits go while the rest of the old mode stays.
  EXPECT_EQ(mode("tool"), 0750u);
  EXPECT_EQ(mode("data/Kavelin.ini"), 0600u);
  EXPECT_EQ(mode("data/color.ini"), 0600u);
}

// A write that fails part-way (the file-size limit stands in for a full disk) leaves the old file
// whole, counts the record as failed and goes on with the others.
TEST_F(Restore, AFailedWriteLeavesTheOldFileWhole) {
  WriteFileForTest(dir_.filePath("big"), "old big");
  // 3 << 20 is 3 MiB, three times the 1 MiB file-size limit set below, while the other two records
  // fit.
  std::string plain = Record(Path("small"), "fits") + Record(Path("big"), std::string(3 << 20, 'b')) +
                      Record(Path("after"), "fits too");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 1 << 20;
  // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring it
  // turns the oversized write into a failed call.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  RestoreReport report = RestorePlain(plain);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(report.written, 2u);
  EXPECT_EQ(report.failed, 1u);
  EXPECT_EQ(report.failedPaths, std::vector<std::string>{Path("big")});
  EXPECT_EQ(Read("big"), "old big");
  EXPECT_EQ(Read("after"), "fits too");
  // small, big and after, with no temporary from the failed write.
  EXPECT_EQ(Entries().size(), 3);
}

// A sink that only counts, for streams too large to build in memory.
class CountingSink : public RestoreRecordSink {
 public:
  // Counts rather than stores, so hundreds of MiB cost nothing here; longestPath shows the longest
  // path the reader passed on.
  std::size_t begun = 0, kept = 0, content = 0, longestPath = 0;
  void Begin(std::string_view path) override {
    ++begun;
    longestPath = std::max(longestPath, path.size());
  }
  void Content(std::string_view bytes) override { content += bytes.size(); }
  // keep adds 0 or 1, so kept counts records the reader finished as kept.
  void Finish(bool keep) override { kept += keep; }
};

TEST(BackupRecordReader, HostileStreamsAreReadWithoutHoldingThem) {
  std::string chunk(1 << 20, 'p');
  {
    // A "path" of 256 MB: never held, the record is skipped, the next one still read.
    CountingSink sink;
    BackupRecordReader reader(sink);
    // The slash plus 256 chunks of 1 MiB form one piece with no separator yet; the next record's
    // separators end it, and that oversized piece is skipped without Begin.
    reader.Feed("/");
    for (int i = 0; i < 256; ++i) reader.Feed(chunk);
    reader.Feed(Record("", "content"));
    reader.Feed(Record("/x", "c"));
    reader.Finish();
    // Two pieces, the oversized one and /x; only /x reaches the sink, so longestPath is its
    // length, 2.
    EXPECT_EQ(reader.pieces(), 2u);
    EXPECT_EQ(sink.begun, 1u);
    EXPECT_EQ(sink.kept, 1u);
    EXPECT_EQ(sink.longestPath, 2u);
  }
  {
    // Endless separators: a million empty pieces, nothing begun.
    std::string separators;
    // 1000 separators fed 1000 times give a million empty pieces and no Begin call.
    for (int i = 0; i < 1000; ++i) separators += kRecordSeparator;
    CountingSink sink;
    BackupRecordReader reader(sink);
    for (int i = 0; i < 1000; ++i) reader.Feed(separators);
    reader.Finish();
    EXPECT_EQ(reader.pieces(), 1000000u);
    EXPECT_EQ(sink.begun, 0u);
  }
}

}  // namespace
