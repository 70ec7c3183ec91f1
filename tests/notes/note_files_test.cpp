/*
 * Tests the note-file helpers against fixed tables: a strict UTF-8 check, the choice between UTF-8
 * and GBK, reading bytes into LF text with a recorded format, and writing text back in that
 * format. Reading and writing are tied together because ReadNoteBytes yields the NoteFormat that
 * EncodeNoteText takes, and the encoding tests require that their bytes read back as the same
 * text. Separate tests cover the line-break and path helpers, and a fixture builds a real folder
 * tree under a temporary home for FindFiles.
 */
#include "notes/note_files.h"

#include "text/qt_codecs.h"
#include "support/temp_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Wraps the array's bytes without copying, including embedded zero bytes; the view is valid only
// while the array lives.
std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

// The wide flag reports a three- or four-byte sequence: text made only of ASCII and two-byte
// sequences stays false, as with "café".
TEST(IsValidUtf8, StrictFormsAndWideSequences) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool valid;
    bool wide;
  };
  const Case cases[] = {
      {"ASCII", "plain\r\n", true, false},
      {"two-byte only", "caf\xC3\xA9", true, false},
      {"three-byte", "\xE4\xB8\xAD", true, true},
      {"four-byte", "\xF0\x9F\x98\x80", true, true},
      {"overlong two-byte", "\xC0\x80", false, false},
      {"overlong three-byte", "\xE0\x80\xAF", false, false},
      {"surrogate", "\xED\xA0\x80", false, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
      {"cut short at the end", "ab\xE4\xB8", false, false},
      {"stray trail byte", "\x80", false, false},
      {"GBK 中", "\xD6\xD0", false, false},
      {"a long ASCII run, then a bad byte", "abcdefghijklmnopqrstu\xFF", false, false},
      {"a long ASCII run, then 中", "abcdefghijklmnopqrstu\xE4\xB8\xAD", true, true},
      {"中 with an ASCII byte for its last", "\xE4\xB8\xADx\xE4\xB8x", false, false},
      {"Chinese, then a stray trail byte", "\xE4\xB8\xAD\xE4\xB8\xAD\x80", false, false},
  };
  for (const Case& c : cases) {
    // Seeded with the opposite of the expected flag, so a call that never writes it fails the
    // check below.
    bool wide = !c.wide;
    EXPECT_EQ(IsValidUtf8(View(c.bytes), &wide), c.valid) << c.name;
    // Only valid inputs are checked for the flag; the table leaves it open for invalid ones.
    if (c.valid) {
      EXPECT_EQ(wide, c.wide) << c.name;
    }
  }
}

// Long texts are checked sixteen or thirty-two bytes at a time: every good and bad piece is put at
// every place around the block edges, and the answer must be Qt's.
TEST(IsValidUtf8, AgreesWithQtWhereverAPieceStands) {
  // The valid pieces include the edges U+0800, U+D7FF, U+10000 and U+10FFFF. The invalid ones are
  // overlong forms, a surrogate, a value past U+10FFFF, the bytes C0, C1, F5 and FF, a stray trail
  // byte and cut-off sequences. The last literal is split so that 'a' is not read as part of the
  // \xE4 hex escape.
  const QByteArray pieces[] = {"a",
                               "\xC3\xA9",
                               "\xE4\xB8\xAD",
                               "\xE0\xA0\x80",
                               "\xED\x9F\xBF",
                               "\xF0\x90\x80\x80",
                               "\xF4\x8F\xBF\xBF",
                               "\xE0\x80\xAF",
                               "\xED\xA0\x80",
                               "\xF0\x80\x80\x80",
                               "\xF4\x90\x80\x80",
                               "\xC0\x80",
                               "\xC1\xBF",
                               "\xF5\x80\x80\x80",
                               "\xFF",
                               "\x80",
                               "\xE4\xB8",
                               "\xF0\x9F\x98",
                               "\xE4"
                               "a"
                               "\xAD"};
  for (const QByteArray& piece : pieces) {
    // Offsets 0 to 71 move each piece across the 16- and 32-byte block edges up to byte 64. The
    // filler makes the prefix either plain ASCII or three-byte characters.
    for (int before = 0; before < 72; ++before) {
      for (const char* filler : {"x", "\xE4\xB8\xAD"}) {
        QByteArray text;
        while (text.size() < before) text += filler;
        // Trimming to a whole number of fillers keeps the prefix valid. For example, with the
        // three-byte filler and before = 32, eleven fillers give 33 bytes, which are cut to 30.
        // The tail is 16 bytes long.
        text = text.left(before - before % QByteArray(filler).size()) + piece + QByteArray("tail-of-the-text");
        const std::string_view view(text.constData(), static_cast<size_t>(text.size()));
        // Qt's own UTF-8 check is the reference answer.
        EXPECT_EQ(IsValidUtf8(view), QByteArrayView(text).isValidUtf8()) << text.toHex().constData();
        // Dropping the 16-byte tail leaves the piece last, so cut-off sequences reach the end of
        // the input.
        const QByteArray cut = text.left(text.size() - 16);  // the piece at the very end
        EXPECT_EQ(IsValidUtf8(View(cut)), QByteArrayView(cut).isValidUtf8()) << cut.toHex().constData();
      }
    }
  }
}

// A byte order mark decides on its own, even over broken bytes. Otherwise the whole file must be
// valid UTF-8 and contain a three- or four-byte sequence, so empty, ASCII-only and two-byte-only
// input count as GBK.
TEST(LooksLikeUtf8, WholeFileDecidesAndTwoByteOnlyTextStaysGbk) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"GBK 中: no UTF-8 at all", "ab\xD6\xD0", false},
      {"GBK 要说只时: valid UTF-8 too, two-byte sequences only", "\xD2\xAA\xCB\xB5\xD6\xBB\xCA\xB1", false},
      {"GBK 要 first, then a character that is not UTF-8", "\xD2\xAA\xD6\xD0", false},
      {"byte order mark", "\xEF\xBB\xBFhello", true},
      {"byte order mark on broken bytes", "\xEF\xBB\xBF\xFF", true},
      {"UTF-8 中 later in the file", "abc\xE4\xB8\xAD", true},
      {"UTF-8 emoji", "\xF0\x9F\x98\x80", true},
      {"UTF-8 first, GBK later", "\xE4\xB8\xAD\xD6\xD0", false},
      {"pure ASCII", "plain text\r\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeUtf8(View(c.bytes)), c.utf8) << c.name;
}

// What a file reads as: its text, its format, and whether a save would give the same bytes back.
TEST(ReadNoteBytes, EncodingMarkLineBreaksAndRoundTrip) {
  using E = NoteEncoding;
  using L = LineBreak;
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
    NoteFormat format;
    bool roundTrips;
  };
  // The expected line break is the most common kind, and a tie keeps CR LF: "a\nb\r\n" has one LF
  // and one CR LF. Round-tripping fails on undecodable bytes, zero bytes, U+2028, U+2029 or
  // U+FDD1, but not on U+202A.
  const Case cases[] = {
      {"0-byte note", "", "", {E::Gbk, false, L::CrLf}, true},
      {"GBK, CR LF", "\xD6\xD0\r\n\xCE\xC4", "中\n文", {E::Gbk, false, L::CrLf}, true},
      {"GBK that is valid UTF-8 too", "\xD2\xAA\xCB\xB5\n", "要说\n", {E::Gbk, false, L::Lf}, true},
      {"UTF-8, LF", "\xE4\xB8\xAD\nx\n", "中\nx\n", {E::Utf8, false, L::Lf}, true},
      {"UTF-8 with a mark", "\xEF\xBB\xBF\xE4\xB8\xAD\r\nx", "中\nx", {E::Utf8, true, L::CrLf}, true},
      {"a second mark is text",
       "\xEF\xBB\xBF\xEF\xBB\xBFx",
       QString(QChar(0xFEFF)) + "x",
       {E::Utf8, true, L::CrLf},
       true},
      {"no-break space",
       "\xEF\xBB\xBF"
       "a\xC2\xA0"
       "b",
       QString("a") + QChar(0xA0) + "b",
       {E::Utf8, true, L::CrLf},
       true},
      {"lone CRs", "a\rb\rc", "a\nb\nc", {E::Gbk, false, L::Cr}, true},
      {"mixed breaks: most are LF, and breaks do not count", "a\nb\nc\r\n", "a\nb\nc\n", {E::Gbk, false, L::Lf}, true},
      {"a tie keeps CR LF", "a\nb\r\n", "a\nb\n", {E::Gbk, false, L::CrLf}, true},
      {"binary with zero bytes",
       QByteArray("\x7F"
                  "ELF\x02\x01\x00\x00",
                  8),
       QString::fromLatin1("\x7F"
                           "ELF\x02\x01\0\0",
                           8),
       {E::Gbk, false, L::CrLf},
       false},
      {"byte that starts no GBK character", "ab\xFF", "ab?", {E::Gbk, false, L::CrLf}, false},
      {"GBK lead byte cut off at the end", "\xD6\xD0\xD6", "中?", {E::Gbk, false, L::CrLf}, false},
      {"broken UTF-8 after a mark",
       "\xEF\xBB\xBFok\xC3",
       QString("ok") + QChar(0xFFFD),
       {E::Utf8, true, L::CrLf},
       false},
      {"line separator the editor would turn into a break",
       "\xEF\xBB\xBF"
       "a\xE2\x80\xA8"
       "b",
       QString("a") + QChar(0x2028) + "b",
       {E::Utf8, true, L::CrLf},
       false},
      {"paragraph separator", "\xEF\xBB\xBF\xE2\x80\xA9", QString(QChar(0x2029)), {E::Utf8, true, L::CrLf}, false},
      {"the document's frame mark",
       "\xEF\xBB\xBF\xEF\xB7\x91",
       QString(QChar(0xFDD1)),
       {E::Utf8, true, L::CrLf},
       false},
      {"a neighbour of the separators the editor keeps",
       "\xEF\xBB\xBF\xE2\x80\xAA",
       QString(QChar(0x202A)),
       {E::Utf8, true, L::CrLf},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first mark is taken as the format; a second one stays in the text as U+FEFF.
    const NoteFileText note = ReadNoteBytes(c.bytes);
    EXPECT_EQ(note.text, c.text);
    EXPECT_TRUE(note.format == c.format);
    EXPECT_EQ(note.roundTrips, c.roundTrips);
    // The plain decoder must give the same text as the full reader.
    EXPECT_EQ(DecodeNoteBytes(c.bytes), c.text);
  }
}

TEST(EncodeNoteText, KeepsTheFormatWhereItReadsBack) {
  using E = NoteEncoding;
  using L = LineBreak;
  struct Case {
    const char* name;
    QString text;
    NoteFormat format;
    QByteArray bytes;
  };
  // A default NoteFormat writes as GBK with CR LF. When GBK cannot hold the text, or its bytes
  // would read back as UTF-8, the output becomes UTF-8 with a mark and CR LF. A UTF-8 format gains
  // a mark whenever the bytes alone would be read as GBK.
  const Case cases[] = {
      {"new note: GBK, CR LF", "中\n文", {}, "\xD6\xD0\r\n\xCE\xC4"},
      {"CR LF in the text is one break", "a\r\nb", {}, "a\r\nb"},
      {"empty", "", {}, ""},
      {"GBK, LF", "中\n", {E::Gbk, false, L::Lf}, "\xD6\xD0\n"},
      {"GBK, CR", "a\nb", {E::Gbk, false, L::Cr}, "a\rb"},
      {"GBK cannot hold an emoji", "笑\U0001F600\nend", {}, "\xEF\xBB\xBF\xE7\xAC\x91\xF0\x9F\x98\x80\r\nend"},
      // 涓 and the character at AD 40 are, as GBK bytes, E4 B8 AD 40: UTF-8 for "中@".
      {"GBK bytes the reader would take for UTF-8",
       GbkToQString("\xE4\xB8\xAD\x40"),
       {},
       QByteArray("\xEF\xBB\xBF") + GbkToQString("\xE4\xB8\xAD\x40").toUtf8()},
      {"UTF-8 Chinese keeps no mark", "中\n", {E::Utf8, false, L::Lf}, "\xE4\xB8\xAD\n"},
      {"UTF-8 two-byte only would read as GBK: mark", "é\n", {E::Utf8, false, L::Lf}, "\xEF\xBB\xBF\xC3\xA9\n"},
      {"UTF-8 ASCII would read as GBK: mark",
       "a",
       {E::Utf8, false, L::Lf},
       "\xEF\xBB\xBF"
       "a"},
      {"a text starting with U+FEFF keeps it",
       QString(QChar(0xFEFF)) + "中",
       {E::Utf8, false, L::Lf},
       "\xEF\xBB\xBF\xEF\xBB\xBF\xE4\xB8\xAD"},
      {"UTF-8 with a mark keeps it", "中", {E::Utf8, true, L::CrLf}, "\xEF\xBB\xBF\xE4\xB8\xAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = EncodeNoteText(c.text, c.format);
    EXPECT_EQ(bytes, c.bytes);
    // Reading back must give the text with every break turned into LF, so "a\r\nb" returns as
    // "a\nb".
    EXPECT_EQ(ReadNoteBytes(bytes).text, WithLf(c.text));
  }
}

// CR LF, a lone CR and LF each count as one break and become the chosen kind.
TEST(NoteText, LineBreakConversions) {
  EXPECT_EQ(WithLineBreaks(QStringLiteral("a\r\nb\rc\n"), LineBreak::Cr), QStringLiteral("a\rb\rc\r"));
  EXPECT_EQ(WithLineBreaks(QStringLiteral("a\r\nb\rc\n"), LineBreak::Lf), QStringLiteral("a\nb\nc\n"));
}

// The title drops the folder and only the last extension. The folder part keeps its final slash
// and is empty when there is no folder.
TEST(NotePaths, TitleAndFolder) {
  EXPECT_EQ(NoteTitleOfPath(QStringLiteral("/x/本地笔记/日记.txt")), QStringLiteral("日记"));
  EXPECT_EQ(NoteTitleOfPath(QStringLiteral("/x/a.b.txt")), QStringLiteral("a.b"));
  EXPECT_EQ(NoteTitleOfPath(QStringLiteral("/x/noext")), QStringLiteral("noext"));
  EXPECT_EQ(NoteTitleOfPath(QString()), QString());
  EXPECT_EQ(FolderPartOfPath(QStringLiteral("/x/y/a.txt")), QStringLiteral("/x/y/"));
  EXPECT_EQ(FolderPartOfPath(QStringLiteral("a.txt")), QString());
}

// The tree mixes case, extensions, depth and a directory named folder.txt, so each test can show
// what the search leaves out.
class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.path() + QStringLiteral("/notes/");
    for (const char* name : {"a.txt", "B.TXT", "c.txt.bak", "d.md", "sub/e.txt", "sub/deeper/f.txt"})
      WriteFileForTest(folder_ + QString::fromUtf8(name), "x");
    // This directory's name matches "*.txt", so it checks that only files are found.
    QDir().mkpath(folder_ + QStringLiteral("folder.txt"));
  }
  TempHome home_;
  QString folder_;
};

TEST_F(FindFilesTest, MatchesFilesOnlyWithoutRegardToCase) {
  // "stale" must be gone afterwards, so with false as the fourth argument the list is replaced.
  QStringList found{QStringLiteral("stale")};
  EXPECT_EQ(FindFiles(folder_, QStringLiteral("*.txt"), found, false), 2);
  found.sort();
  // The default sort is case-sensitive, so "B.TXT" comes before "a.txt".
  EXPECT_EQ(found, (QStringList{QStringLiteral("B.TXT"), QStringLiteral("a.txt")}));
}

TEST_F(FindFilesTest, SplitsPatternsAndAddsTheFolderWithPath) {
  QStringList found;
  // The folder without its final separator gets one.
  EXPECT_EQ(FindFiles(folder_.chopped(1), QStringLiteral("*.md||a.*"), found, true, true), 2);
  EXPECT_EQ(found, (QStringList{folder_ + QStringLiteral("a.txt"), folder_ + QStringLiteral("d.md")}));
  // An empty pattern and a missing folder both give 0.
  EXPECT_EQ(FindFiles(folder_, QString(), found), 0);
  EXPECT_EQ(FindFiles(folder_ + QStringLiteral("missing"), QStringLiteral("*.txt"), found), 0);
}

TEST_F(FindFilesTest, RecursionAppendsSubFolders) {
  QStringList found{QStringLiteral("kept")};
  // The expected 5 is the kept entry plus the four .txt files in the tree, so the count covers the
  // whole list. Sub-folder hits are checked under their full path.
  EXPECT_EQ(FindFiles(folder_, QStringLiteral("*.txt"), found, true, false, true), 5);
  EXPECT_TRUE(found.contains(QStringLiteral("kept")));
  EXPECT_TRUE(found.contains(folder_ + QStringLiteral("sub/deeper/f.txt")));
  EXPECT_FALSE(found.contains(folder_ + QStringLiteral("folder.txt")));
}

}  // namespace
