/*
 * Checks listing a folder: every entry but folders is named, hidden and non-ASCII names included,
 * and a link counts as its target, so one to a folder is left out while one to a file or to
 * nothing stays. A missing path, a plain file or an empty path gives an empty list.
 */
#include "platform/folder_listing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opening for writing makes the file empty; a failed ASSERT here returns only from this helper,
// not from the test.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FolderListing, NamesEverythingButFoldersLinksCountingAsWhatTheyPointTo) {
  QTemporaryDir temp;
  const QString folder = temp.path() + QStringLiteral("/");
  Touch(folder + QStringLiteral("笔记.txt"));
  Touch(folder + QStringLiteral(".hidden"));
  QDir().mkpath(folder + QStringLiteral("sub.txt"));
  QFile::link(folder + QStringLiteral("笔记.txt"), folder + QStringLiteral("to-file"));
  QFile::link(folder + QStringLiteral("sub.txt"), folder + QStringLiteral("to-folder"));
  QFile::link(folder + QStringLiteral("gone"), folder + QStringLiteral("to-nothing"));

  QStringList names = FileNamesInFolder(folder);
  names.sort();
  EXPECT_EQ(names, (QStringList{".hidden", "to-file", "to-nothing", QStringLiteral("笔记.txt")}));
  // Without the final separator too.
  EXPECT_EQ(FileNamesInFolder(temp.path()).size(), 4);
}

TEST(FolderListing, AFolderThatCannotBeReadGivesNothing) {
  QTemporaryDir temp;
  EXPECT_TRUE(FileNamesInFolder(temp.path() + QStringLiteral("/missing")).isEmpty());
  Touch(temp.path() + QStringLiteral("/plain"));
  EXPECT_TRUE(FileNamesInFolder(temp.path() + QStringLiteral("/plain")).isEmpty());  // a file, not a folder
  EXPECT_TRUE(FileNamesInFolder(QString()).isEmpty());
}

}  // namespace
