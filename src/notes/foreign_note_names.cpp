/*
 * Turns a note file name whose bytes a QString cannot carry into its list row and the name offered
 * for a rename. Valid GBK is decoded whole; otherwise valid UTF-8 sequences pass through and every
 * other byte becomes "\xNN". EndsWithTxt picks which raw names count as notes.
 */
#include "notes/foreign_note_names.h"

#include "notes/note_files.h"
#include "text/qt_codecs.h"

#include <QCoreApplication>
#include <cctype>

namespace {

// The length of the UTF-8 sequence a lead byte starts (1 for a byte that cannot lead one).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A sequence is taken only when all its bytes are present and valid; otherwise just the lead byte
// is escaped and the scan moves one byte on, so bytes E4 41 read as "\xE4A".
QString WithEscapes(std::string_view bytes) {
  QString name;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t length = SequenceLength(static_cast<unsigned char>(bytes[i]));
    const std::string_view piece = bytes.substr(i, length);
    if (piece.size() == length && IsValidUtf8(piece)) {
      name += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
      i += length;
      continue;
    }
    name += QStringLiteral("\\x") +
            QString::number(static_cast<unsigned char>(bytes[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    ++i;
  }
  return name;
}

}  // namespace

ForeignNoteName NameOfForeignNote(std::string_view rawName) {
  ForeignNoteName name;
  if (IsValidGbk(rawName)) {
    name.newName = GbkToQString(rawName);
    name.row = QCoreApplication::translate("LocalNotes", "%1（GBK 文件名）").arg(name.newName);
  } else {
    name.newName = WithEscapes(rawName);
    name.row = QCoreApplication::translate("LocalNotes", "%1（文件名编码不明）").arg(name.newName);
  }
  return name;
}

bool EndsWithTxt(std::string_view rawName) {
  constexpr std::string_view kTxt = ".txt";
  if (rawName.size() < kTxt.size()) return false;
  const std::string_view tail = rawName.substr(rawName.size() - kTxt.size());
  // Each byte is lowercased before comparing, so "A.TXT" matches.
  for (size_t i = 0; i < kTxt.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kTxt[i]) return false;
  return true;
}
