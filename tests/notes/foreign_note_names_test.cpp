#include "notes/foreign_note_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ForeignNoteNames, ReadAsGbkWhenTheyAreGbkElseWithEscapes) {
  struct Case {
    std::string_view raw;
    QString newName;
    QString row;
  };
  const Case cases[] = {
      {"\xB1\xCA\xBC\xC7.txt", QStringLiteral("笔记.txt"), QStringLiteral("笔记.txt（GBK 文件名）")},
      // Not GBK (0xFF starts nothing): the UTF-8 part stays, the stray bytes show as escapes.
      {"\xE4\xB8\xAD\xFF.txt", QStringLiteral("中\\xFF.txt"), QStringLiteral("中\\xFF.txt（文件名编码不明）")},
      // A UTF-8 sequence cut short is escaped byte by byte.
      {"\xFF\xE4\xB8.TXT", QStringLiteral("\\xFF\\xE4\\xB8.TXT"),
       QStringLiteral("\\xFF\\xE4\\xB8.TXT（文件名编码不明）")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newName.toStdString());
    const ForeignNoteName name = NameOfForeignNote(c.raw);
    EXPECT_EQ(name.newName, c.newName);
    EXPECT_EQ(name.row, c.row);
    EXPECT_FALSE(name.row.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive));
  }
}

TEST(ForeignNoteNames, EndsWithTxtInAnyCase) {
  EXPECT_TRUE(EndsWithTxt("\xB1\xCA.txt"));
  EXPECT_TRUE(EndsWithTxt("\xB1\xCA.TxT"));
  EXPECT_TRUE(EndsWithTxt(".txt"));
  EXPECT_FALSE(EndsWithTxt("txt"));
  EXPECT_FALSE(EndsWithTxt("\xB1\xCA.txt~"));
}

}  // namespace
