#pragma once

#include "text/line_breaks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>

// Note files on disk: finding them, telling their encoding and turning them into editor text and back.

// Appends the files of `folder` that match one of `patterns` (split at "|", "*.txt" style wildcards,
// matched without regard to case) to `result`, folder + name when `withPath`, else the name alone.
// Only files, never folders. Without `recurse` the list is emptied first; with it, the sub-folders
// are searched too and their files appended. `sort` sorts the whole list by name at the end.
// Returns the number of entries in `result`.
int FindFiles(const QString& folder, const QString& patterns, QStringList& result, bool withPath = true,
              bool sort = false, bool recurse = false);

// How a note file is written: the encoding, whether it starts with a UTF-8 byte order mark, and its
// line-break kind. A save writes a note back the way it was read; new notes are GBK with CR LF.
enum class NoteEncoding { Gbk, Utf8 };
enum class LineBreak { CrLf, Lf, Cr };
struct NoteFormat {
  NoteEncoding encoding = NoteEncoding::Gbk;
  bool byteOrderMark = false;
  LineBreak lineBreak = LineBreak::CrLf;
  bool operator==(const NoteFormat&) const = default;
};

// A note file as the editor takes it.
struct NoteFileText {
  QString text;  // "\n" line breaks
  NoteFormat format;
  // False when writing the text back would not give the bytes read (line-break kinds aside): a file
  // that is not text (zero bytes), broken bytes, or characters the editor cannot keep as they are.
  bool roundTrips = true;
};

// The reading rule: UTF-8 when the bytes start with a UTF-8 byte order mark, or when they are valid
// UTF-8 as a whole and either hold a three- or four-byte sequence or are not valid GBK; else GBK.
// (GBK text that happens to be valid UTF-8 makes only two-byte sequences, U+0080..U+07FF, while
// Chinese in UTF-8 takes three bytes a character.)
bool LooksLikeUtf8(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut short.
// `wide` tells whether a three- or four-byte sequence occurs.
bool IsValidUtf8(std::string_view bytes, bool* wide = nullptr);

// Valid GBK: every byte is part of a character, so the bytes come back from a decode and an encode.
bool IsValidGbk(std::string_view bytes);

// Line breaks counted in a note's bytes, a piece at a time or all at once; a piece must not end with
// the CR of a CR LF.
struct LineBreakCounts {
  size_t crlf = 0;
  size_t lf = 0;
  size_t cr = 0;
  void Add(std::string_view bytes);
  // The kind that occurs most; CR LF, the kind new notes get, on a tie or when there is none.
  LineBreak MostFrequent() const;
};

// False when the text holds a character the editor turns into a line break or drops, so the text
// cannot be saved as read.
bool EditorKeepsEveryCharacter(QStringView text);

// UTF-8 bytes (the file's byte order mark already taken off) to text; a further mark is part of the text.
QString Utf8ToQString(QByteArrayView bytes);

// Reads a note file: the encoding by LooksLikeUtf8 (a byte order mark dropped), the line-break kind
// that occurs most (CR LF on a tie or when there is none), and whether the text writes back unchanged.
NoteFileText ReadNoteBytes(const QByteArray& bytes);
// ReadNoteBytes(bytes).text.
QString DecodeNoteBytes(const QByteArray& bytes);

// The bytes a note is written as, in `format` where that reads back as exactly `text` (line breaks
// aside): GBK when GBK holds every character and the bytes are not taken for UTF-8; UTF-8 without a
// mark only when the reading rule takes it back as UTF-8; in every other case UTF-8 with a byte order
// mark. Line breaks ("\n", "\r\n" or a lone "\r" in `text`) become the format's kind.
QByteArray EncodeNoteText(const QString& text, const NoteFormat& format = {});

// Every line break ("\n", "\r\n", a lone "\r") becomes one of the given kind.
QString WithLineBreaks(const QString& text, LineBreak kind);

// The last path component without its extension ("a/b/笔记.txt" gives "笔记").
QString NoteTitleOfPath(const QString& path);
// The folder part of a path, up to and including the last "/" (empty when there is none).
QString FolderPartOfPath(const QString& path);
