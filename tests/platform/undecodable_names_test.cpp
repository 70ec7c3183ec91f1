#include "platform/undecodable_names.h"

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Names in UTF-8 come decoded; GBK bytes and other stray bytes stay bytes, since their decoded form
// would name no file.
TEST(UndecodableNames, OnlyNamesADecodedFormCannotReachStayBytes) {
  QTemporaryDir temp;
  const std::string folder = QFile::encodeName(temp.path()).toStdString() + "/";
  const std::string gbk = "\xB1\xCA\xBC\xC7.txt";
  const std::string stray = "a\xFF.txt";
  for (const std::string& name : {std::string("\xE7\xAC\x94\xE8\xAE\xB0.txt"), gbk, stray})
    std::ofstream(folder + name) << "x";

  const FolderFileNames split = FileNamesSplitByDecoding(temp.path());
  EXPECT_EQ(split.names, QStringList{QStringLiteral("笔记.txt")});
  EXPECT_EQ(split.undecodable, (std::vector<std::string>{stray, gbk}));
  EXPECT_TRUE(NameSurvivesDecoding("\xE7\xAC\x94.txt"));
  EXPECT_FALSE(NameSurvivesDecoding(gbk));

  for (const std::string& name : {gbk, stray}) ::unlink((folder + name).c_str());
}

}  // namespace
