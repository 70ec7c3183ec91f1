// Every text the note store writes reads back as exactly that text, and a note read and written
// again without a change gives the same bytes.
#include "text/qt_codecs.h"
#include "notes/note_files.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Each GBK character as its bytes, found by decoding every lead and trail byte pair (and 0x80).
std::vector<QByteArray> EveryGbkCharacter() {
  std::vector<QByteArray> found;
  auto keep = [&found](const QByteArray& bytes) {
    const QString text = GbkToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (text.size() >= 1 && text != QStringLiteral("?") && !text.contains(QLatin1Char('?'))) found.push_back(bytes);
  };
  keep(QByteArray("\x80"));
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        keep(QByteArray(pair, 2));
      }
  return found;
}

QString Gbk(const QByteArray& bytes) {
  return GbkToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Writes, reads back and writes again.
void ExpectRoundTrip(const QString& text, const NoteFormat& format) {
  const QByteArray bytes = EncodeNoteText(text, format);
  const NoteFileText read = ReadNoteBytes(bytes);
  ASSERT_EQ(read.text, text) << bytes.toHex().toStdString();
  EXPECT_TRUE(read.roundTrips);
  EXPECT_EQ(EncodeNoteText(read.text, read.format), bytes);
}

TEST(NoteRoundTrip, EveryGbkCharacterAlone) {
  const std::vector<QByteArray> characters = EveryGbkCharacter();
  ASSERT_GT(characters.size(), 20000u);  // the table was read, not an empty iconv
  for (const QByteArray& bytes : characters) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    // A GBK note of that one character is read as GBK and kept byte for byte.
    const NoteFileText read = ReadNoteBytes(bytes);
    EXPECT_EQ(read.format.encoding, NoteEncoding::Gbk);
    EXPECT_TRUE(read.roundTrips);
    EXPECT_EQ(EncodeNoteText(read.text, read.format), bytes);
    ExpectRoundTrip(Gbk(bytes), NoteFormat{});
    if (HasFailure()) return;
  }
}

TEST(NoteRoundTrip, RandomGbkTexts) {
  const std::vector<QByteArray> characters = EveryGbkCharacter();
  std::mt19937 random(20240615);  // fixed: the same texts on every run
  const QString ascii = QStringLiteral(" az09\n\t@~");
  const NoteFormat formats[] = {
      {}, {NoteEncoding::Gbk, false, LineBreak::Lf}, {NoteEncoding::Gbk, false, LineBreak::Cr}};
  int markedOnes = 0;
  for (int round = 0; round < 600; ++round) {
    // Short texts meet the accidental UTF-8 forms; long ones the mix of everything.
    const int length = 1 + static_cast<int>(random() % (round % 3 == 0 ? 2000u : 4u));
    QString text;
    for (int i = 0; i < length; ++i) {
      if (random() % 4 == 0)
        text += ascii[static_cast<qsizetype>(random() % ascii.size())];
      else
        text += Gbk(characters[random() % characters.size()]);
    }
    const NoteFormat& format = formats[round % 3];
    SCOPED_TRACE(round);
    ExpectRoundTrip(text, format);
    // The note stays GBK unless its GBK bytes would be taken for UTF-8.
    const RuntimeText gbk = QStringToGbk(WithLineBreaks(text, format.lineBreak));
    const bool misread = LooksLikeUtf8(gbk);
    EXPECT_EQ(ReadNoteBytes(EncodeNoteText(text, format)).format.encoding,
              misread ? NoteEncoding::Utf8 : NoteEncoding::Gbk);
    markedOnes += misread ? 1 : 0;
    if (HasFailure()) return;
  }
  EXPECT_GT(markedOnes, 0);  // the short texts did meet GBK bytes that are valid UTF-8
}

TEST(NoteRoundTrip, Utf8TextsWithAndWithoutAMark) {
  const QString texts[] = {
      QStringLiteral("中文笔记：今天要说的话\n第二行"),
      QStringLiteral("Crème brûlée, déjà vu, naïve Ångström\n"),
      QStringLiteral("Съешь же ещё этих мягких французских булок\n"),
      QStringLiteral("mixed 中 é ж \U0001F600\n"),
      QString(QChar(0xFEFF)) + QStringLiteral("starts with a mark character"),
      QStringLiteral("a") + QChar(0xA0) + QStringLiteral("no-break space"),
  };
  for (const QString& text : texts) {
    for (bool mark : {false, true}) {
      for (LineBreak kind : {LineBreak::Lf, LineBreak::CrLf}) {
        SCOPED_TRACE(text.toStdString());
        const NoteFormat format{NoteEncoding::Utf8, mark, kind};
        ExpectRoundTrip(text, format);
        // UTF-8 stays UTF-8; the line breaks stay (a text without one reads as CR LF, the default); a
        // mark is only ever added.
        const NoteFileText read = ReadNoteBytes(EncodeNoteText(text, format));
        EXPECT_EQ(read.format.encoding, NoteEncoding::Utf8);
        EXPECT_EQ(read.format.lineBreak, text.contains(QLatin1Char('\n')) ? kind : LineBreak::CrLf);
        if (mark) {
          EXPECT_TRUE(read.format.byteOrderMark);
        }
      }
    }
  }
  // Chinese needs no mark: three-byte sequences tell it apart.
  EXPECT_FALSE(
      ReadNoteBytes(EncodeNoteText(texts[0], {NoteEncoding::Utf8, false, LineBreak::Lf})).format.byteOrderMark);
}

}  // namespace
