#pragma once

#include "notes/note_files.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Reading a note a piece at a time, with the same text, format and verdict on saving as ReadNoteBytes
// gives for the whole file, so a large note neither sits in memory as bytes and text at once nor waits
// for its last byte before its first line shows.
//
// Two passes over the bytes: the reading rule needs the whole file to choose the encoding
// (NoteEncodingScan); the second pass decodes (NotePieceDecoder). Both see the same pieces.

// Cuts a stream of note bytes into pieces that each read on their own as they read within the whole.
// A piece ends after a line feed, or in a line longer than a read, after the last byte below 0x40 other
// than a carriage return: such a byte is a character of its own in GBK and UTF-8 alike (never a GBK
// trail byte, never inside a UTF-8 sequence) and never the first half of a CR LF. Bytes are read
// `readBytes` at a time; a stretch with no place to cut grows until it finds one or the file ends.
class NotePieceCutter {
 public:
  // Reads up to `size` bytes into `into`; 0 at the end of the bytes (or when reading failed).
  using Source = std::function<std::size_t(char* into, std::size_t size)>;

  NotePieceCutter(Source source, std::size_t readBytes);

  // The next piece, valid until the next call; nullopt once every byte was given out.
  std::optional<std::string_view> Next();
  // Bytes given out in pieces so far.
  std::uint64_t consumed() const { return consumed_; }

 private:
  static std::size_t CutPoint(std::string_view bytes);

  Source source_;
  std::size_t readBytes_;
  std::string buffer_;
  std::size_t given_ = 0;  // the front of buffer_ handed out by the last call
  std::uint64_t consumed_ = 0;
  bool ended_ = false;
};

// The reading rule (LooksLikeUtf8) applied to a note's pieces one after the other.
class NoteEncodingScan {
 public:
  void Add(std::string_view piece);
  // True once no further piece can change the answer (a byte order mark, bytes that are not UTF-8).
  bool decided() const { return byteOrderMark_ || !utf8_; }
  // The answer once every piece was added, or once decided.
  NoteEncoding encoding() const;
  bool byteOrderMark() const { return byteOrderMark_; }

 private:
  bool first_ = true;
  bool byteOrderMark_ = false;
  bool utf8_ = true;  // every piece so far valid UTF-8
  bool wide_ = false;
  bool gbk_ = true;  // every piece so far valid GBK (checked only while no wide sequence was seen)
};

// Decodes a note's pieces in the encoding the scan chose, each to editor text with "\n" line breaks,
// and gathers what ReadNoteBytes tells of the whole: the line-break kind and whether the text writes
// back unchanged.
class NotePieceDecoder {
 public:
  NotePieceDecoder(NoteEncoding encoding, bool byteOrderMark);

  QString Decode(std::string_view piece);
  // Once every piece was decoded.
  NoteFormat format() const;
  bool roundTrips() const { return roundTrips_; }

 private:
  NoteFormat format_;
  bool first_ = true;
  bool roundTrips_ = true;
  LineBreakCounts breaks_;
};
