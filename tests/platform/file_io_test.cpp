#include "platform/file_io.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileIo, WriteIsWholeAndLeavesNoTemporary) {
  QTemporaryDir dir;
  QString path = dir.filePath("note.txt");
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old content")));
  ASSERT_TRUE(WriteFileAtomic(path, std::string("new\0bytes", 9)));
  EXPECT_EQ(*ReadWholeFile(path), QByteArray("new\0bytes", 9));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"note.txt"});
  ASSERT_TRUE(WriteFileAtomic(path, std::string()));
  EXPECT_EQ(ReadWholeFile(path)->size(), 0);
}

TEST(FileIo, FailuresAreReportedNotThrown) {
  QTemporaryDir dir;
  EXPECT_FALSE(WriteFileAtomic(dir.filePath("missing/folder/x.txt"), "x"));
  EXPECT_FALSE(ReadWholeFile(dir.filePath("absent")).has_value());
  EXPECT_FALSE(ReadWholeFile(dir.path()).has_value());
}
