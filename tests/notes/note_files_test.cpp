#include "notes/note_files.h"

#include "support/temp_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

TEST(LooksLikeUtf8, DecidesOnTheFirstNonAsciiSequenceOnly) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"GBK 中: second byte is no trail byte", QByteArray("ab\xD6\xD0"), false},
      {"byte order mark", QByteArray("\xEF\xBB\xBFhello"), true},
      {"UTF-8 中", QByteArray("x\xE4\xB8\xAD"), true},
      {"two-byte sequence", QByteArray("caf\xC3\xA9"), true},
      {"lone lead byte at the end", QByteArray("abc\xC3"), false},
      {"three-byte lead cut short", QByteArray("abc\xE4\xB8"), false},
      {"pure ASCII", QByteArray("plain text\r\n"), false},
      {"empty", QByteArray(), false},
      {"four-byte sequence is never recognised", QByteArray("\xF0\x9F\x98\x80"), false},
      {"later bytes are not examined", QByteArray("\xC3\xA9\xFF\xFF"), true},
      {"GBK first, UTF-8 later", QByteArray("\xD6\xD0\xE4\xB8\xAD"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeUtf8(View(c.bytes)), c.utf8) << c.name;
}

TEST(NoteText, DecodesEitherEncodingWithPlainLineBreaks) {
  EXPECT_EQ(DecodeNoteBytes(QByteArray("\xD6\xD0\r\n\xCE\xC4")), QStringLiteral("中\n文"));
  EXPECT_EQ(DecodeNoteBytes(QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\r\nx")), QStringLiteral("中\nx"));
  EXPECT_EQ(DecodeNoteBytes(QByteArray("\xE4\xB8\xAD")), QStringLiteral("中"));
  EXPECT_EQ(DecodeNoteBytes(QByteArray("a\rb\nc\r\n")), QStringLiteral("a\nb\nc\n"));
  EXPECT_EQ(DecodeNoteBytes(QByteArray()), QString());
}

TEST(NoteText, WritesGbkWithCrLfOrUtf8WithByteOrderMark) {
  EXPECT_EQ(EncodeNoteText(QStringLiteral("中\n文")), QByteArray("\xD6\xD0\r\n\xCE\xC4"));
  EXPECT_EQ(EncodeNoteText(QStringLiteral("a\r\nb")), QByteArray("a\r\nb"));
  EXPECT_EQ(EncodeNoteText(QString()), QByteArray());
  // GBK has no emoji: the whole note goes as UTF-8, and it reads back unchanged.
  const QString emoji = QStringLiteral("笑 \U0001F600\nend");
  const QByteArray bytes = EncodeNoteText(emoji);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.contains("\r\nend"));
  EXPECT_EQ(DecodeNoteBytes(bytes), emoji);
}

TEST(NoteText, LineBreakConversions) {
  EXPECT_EQ(WithCrLf(QStringLiteral("a\nb\r\nc\rd")), QStringLiteral("a\r\nb\r\nc\r\nd"));
  EXPECT_EQ(WithCrLf(QStringLiteral("\n\n")), QStringLiteral("\r\n\r\n"));
  EXPECT_EQ(WithLf(QStringLiteral("a\r\nb\rc\n")), QStringLiteral("a\nb\nc\n"));
}

TEST(NotePaths, TitleAndFolder) {
  EXPECT_EQ(NoteTitleOfPath(QStringLiteral("/x/本地笔记/日记.txt")), QStringLiteral("日记"));
  EXPECT_EQ(NoteTitleOfPath(QStringLiteral("/x/a.b.txt")), QStringLiteral("a.b"));
  EXPECT_EQ(NoteTitleOfPath(QStringLiteral("/x/noext")), QStringLiteral("noext"));
  EXPECT_EQ(NoteTitleOfPath(QString()), QString());
  EXPECT_EQ(FolderPartOfPath(QStringLiteral("/x/y/a.txt")), QStringLiteral("/x/y/"));
  EXPECT_EQ(FolderPartOfPath(QStringLiteral("a.txt")), QString());
}

class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.path() + QStringLiteral("/notes/");
    for (const char* name : {"a.txt", "B.TXT", "c.txt.bak", "d.md", "sub/e.txt", "sub/deeper/f.txt"})
      WriteFileForTest(folder_ + QString::fromUtf8(name), "x");
    QDir().mkpath(folder_ + QStringLiteral("folder.txt"));
  }
  TempHome home_;
  QString folder_;
};

TEST_F(FindFilesTest, MatchesFilesOnlyWithoutRegardToCase) {
  QStringList found{QStringLiteral("stale")};
  EXPECT_EQ(FindFiles(folder_, QStringLiteral("*.txt"), found, false), 2);
  found.sort();
  EXPECT_EQ(found, (QStringList{QStringLiteral("B.TXT"), QStringLiteral("a.txt")}));
}

TEST_F(FindFilesTest, SplitsPatternsAndAddsTheFolderWithPath) {
  QStringList found;
  // The folder without its final separator gets one.
  EXPECT_EQ(FindFiles(folder_.chopped(1), QStringLiteral("*.md||a.*"), found, true, true), 2);
  EXPECT_EQ(found, (QStringList{folder_ + QStringLiteral("a.txt"), folder_ + QStringLiteral("d.md")}));
  EXPECT_EQ(FindFiles(folder_, QString(), found), 0);
  EXPECT_EQ(FindFiles(folder_ + QStringLiteral("missing"), QStringLiteral("*.txt"), found), 0);
}

TEST_F(FindFilesTest, RecursionAppendsSubFolders) {
  QStringList found{QStringLiteral("kept")};
  EXPECT_EQ(FindFiles(folder_, QStringLiteral("*.txt"), found, true, false, true), 5);
  EXPECT_TRUE(found.contains(QStringLiteral("kept")));
  EXPECT_TRUE(found.contains(folder_ + QStringLiteral("sub/deeper/f.txt")));
  EXPECT_FALSE(found.contains(folder_ + QStringLiteral("folder.txt")));
}

}  // namespace
