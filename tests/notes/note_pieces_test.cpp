#include "notes/note_pieces.h"

#include "notes/note_piece_queue.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A note's bytes handed out `step` at a time, as reads of a file would.
NotePieceCutter::Source SourceOf(const QByteArray& bytes, std::size_t* at) {
  return [&bytes, at](char* into, std::size_t size) {
    const std::size_t left = static_cast<std::size_t>(bytes.size()) - *at;
    const std::size_t n = std::min(size, left);
    std::memcpy(into, bytes.constData() + *at, n);
    *at += n;
    return n;
  };
}

struct PiecewiseRead {
  NoteFileText note;
  std::vector<std::string> pieces;
};

// Both passes as the background read makes them, each over pieces of bytes read `readBytes` at a time.
PiecewiseRead ReadPiecewise(const QByteArray& bytes, std::size_t readBytes) {
  std::size_t at = 0;
  NoteEncodingScan scan;
  NotePieceCutter scanCutter(SourceOf(bytes, &at), readBytes);
  while (!scan.decided())
    if (const auto piece = scanCutter.Next())
      scan.Add(*piece);
    else
      break;

  at = 0;
  PiecewiseRead read;
  NotePieceDecoder decoder(scan.encoding(), scan.byteOrderMark());
  NotePieceCutter cutter(SourceOf(bytes, &at), readBytes);
  while (const auto piece = cutter.Next()) {
    read.pieces.emplace_back(*piece);
    read.note.text += decoder.Decode(*piece);
  }
  EXPECT_EQ(cutter.consumed(), static_cast<std::uint64_t>(bytes.size()));
  read.note.format = decoder.format();
  read.note.roundTrips = decoder.roundTrips();
  return read;
}

QByteArray Times(const QByteArray& bytes, int n) {
  QByteArray out;
  for (int i = 0; i < n; ++i) out += bytes;
  return out;
}

// Read in pieces, every note reads as it does whole, wherever the reads end: a CR LF, a GBK or UTF-8
// character, a byte order mark or a broken sequence split between two reads changes nothing.
TEST(NotePieces, ReadAsTheWholeFileReadsWhereverTheReadsEnd) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"GBK, CR LF", Times("\xD6\xD0\xCE\xC4 line\r\n", 5)},
      {"GBK that is valid UTF-8 too", "\xD2\xAA\xCB\xB5\xD6\xBB\r\n\xCA\xB1"},
      {"GBK lead bytes before bytes a piece ends after",
       "\xD6\n\xD6"
       "0\xD6\r\n\xD6\xD0\xD6 \xD6"},
      {"GBK lead byte cut off at the end", "ab\r\n\xD6\xD0\xD6"},
      {"UTF-8, LF, astral", Times("x \xE4\xB8\xAD\xF0\x9F\x98\x80\n", 4)},
      {"UTF-8 first, GBK at the very end", Times("\xE4\xB8\xAD\n", 6) + "\xD6\xD0"},
      {"two-byte UTF-8, then a three-byte one", "\xD2\xAA \xCB\xB5\n\xE4\xB8\xAD"},
      {"byte order mark, LF, a second mark", "\xEF\xBB\xBF\xE4\xB8\xAD\n\xEF\xBB\xBFx\n"},
      {"byte order mark alone", "\xEF\xBB\xBF"},
      {"broken UTF-8 after a mark",
       "\xEF\xBB\xBF\xE4\xB8"
       "a\xE4\n\xED\xA0\x80x\xF0\x9F\x98"},
      {"a line with nowhere to cut", Times("\xE4\xB8\xAD", 40) + "\n" + Times("\xE4\xB8\xAD", 40)},
      {"line breaks of every kind", "a\r\nb\r\n\r\nc\rd\r\re\n\r"},
      {"a zero byte", QByteArray("ab\0cd\r\n", 7)},
      {"a line separator",
       "\xEF\xBB\xBF"
       "a\xE2\x80\xA8"
       "b\n"},
  };
  for (const Case& c : cases) {
    const NoteFileText whole = ReadNoteBytes(c.bytes);
    for (std::size_t readBytes : {1, 2, 3, 4, 5, 7, 16, 1 << 16}) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(readBytes));
      const PiecewiseRead read = ReadPiecewise(c.bytes, readBytes);
      EXPECT_EQ(read.note.text, whole.text);
      EXPECT_TRUE(read.note.format == whole.format);
      EXPECT_EQ(read.note.roundTrips, whole.roundTrips);
    }
  }
}

// A piece ends at a line end where the line fits in a read, so the editor takes whole lines.
TEST(NotePieces, PiecesEndAtLineEndsWhereTheLinesFit) {
  const QByteArray bytes = Times("line one\nline two, a longer one\n", 50);
  const PiecewiseRead read = ReadPiecewise(bytes, 64);
  ASSERT_GT(read.pieces.size(), 10u);
  for (const std::string& piece : read.pieces) {
    EXPECT_EQ(piece.back(), '\n');
    EXPECT_LE(piece.size(), 64u * 2);
  }
}

// The decoding thread waits while the queue is full and goes on once the taker makes room; a cancel
// wakes a waiting one and refuses what it brings.
TEST(NotePieceQueue, WaitsForRoomAndStopsWhenCancelled) {
  NotePieceQueue queue(4);
  std::vector<std::optional<bool>> pushed;
  std::thread decoder([&] {
    for (const char* text : {"abcd", "ef", "gh"}) pushed.push_back(queue.Push({QString::fromLatin1(text), 1}));
    queue.Close();
  });
  QString taken;
  while (!queue.drained()) {
    if (const auto piece = queue.Take())
      taken += piece->text;
    else
      std::this_thread::yield();
  }
  decoder.join();
  EXPECT_EQ(taken, QStringLiteral("abcdefgh"));
  ASSERT_EQ(pushed.size(), 3u);
  EXPECT_TRUE(pushed[0].has_value() && *pushed[0]);  // into an empty queue

  NotePieceQueue full(4);
  ASSERT_TRUE(full.Push({QStringLiteral("abcd"), 1}));
  std::optional<bool> refused = true;
  std::thread waiting([&] { refused = full.Push({QStringLiteral("e"), 2}); });
  full.Cancel();
  waiting.join();
  EXPECT_FALSE(refused.has_value());
  EXPECT_FALSE(full.Take().has_value());
}

}  // namespace
