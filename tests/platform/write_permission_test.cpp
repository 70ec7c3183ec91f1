#include "platform/write_permission.h"

#include "support/failing_file_system.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr uid_t kOwner = 1000;
constexpr gid_t kGroup = 100;

struct ModeCase {
  const char* who;
  FileUser user;
  mode_t mode;
  bool writable;
};

const FileUser kTheOwner{kOwner, {kOwner}};
const FileUser kGroupMember{1001, {1001, kGroup}};
const FileUser kSomeoneElse{1002, {1002}};
const FileUser kRoot{0, {0}};

}  // namespace

// Only the first class that fits the user counts: an owner whose own bit is off may not write even
// where the group or everyone may, and root is held to the owner's bit.
TEST(WritePermission, TheClassThatFitsTheUserDecides) {
  const ModeCase cases[] = {
      {"owner, 0644", kTheOwner, 0644, true},
      {"owner, 0444", kTheOwner, 0444, false},
      {"owner, 0466: others may, the owner not", kTheOwner, 0466, false},
      {"owner, 0200", kTheOwner, 0200, true},
      {"group member, 0664", kGroupMember, 0664, true},
      {"group member, 0644", kGroupMember, 0644, false},
      {"group member, 0646: others may, the group not", kGroupMember, 0646, false},
      {"someone else, 0666", kSomeoneElse, 0666, true},
      {"someone else, 0664", kSomeoneElse, 0664, false},
      {"root, 0444", kRoot, 0444, false},
      {"root, 0066: everyone but the owner", kRoot, 0066, false},
      {"root, 0600", kRoot, 0600, true},
  };
  for (const ModeCase& c : cases)
    EXPECT_EQ(ModeLetsUserWrite(S_IFREG | c.mode, kOwner, kGroup, c.user), c.writable) << c.who;
}

// The real file's mode, whoever runs the test (root included): made read-only, it is seen as such; a
// missing file or one that cannot be looked at is left for the write to tell about.
TEST(WritePermission, LooksAtTheFileItself) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("笔记.txt"));
  EXPECT_FALSE(FileModeForbidsWriting(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(::chmod(name.constData(), 0644), 0);
  EXPECT_FALSE(FileModeForbidsWriting(path));
  ASSERT_EQ(::chmod(name.constData(), 0444), 0);
  EXPECT_TRUE(FileModeForbidsWriting(path));
  EXPECT_FALSE(FileModeForbidsWriting(folder.path()));  // a folder is not a file to keep

  FailingFileSystem files;
  files.Fail({FileCall::Stat, EACCES});
  EXPECT_FALSE(FileModeForbidsWriting(path));
}
