#pragma once

#include <QByteArray>
#include <optional>

// The versions the note-saving driver writes, one after another: version n is a first line
// "version n" and a body whose length and letter depend on n, so any mix of two versions, a cut-off
// version or an empty file is recognised. ASCII with CR LF, so the note store writes it unchanged.
inline QByteArray NoteVersion(int n) {
  QByteArray text = "version " + QByteArray::number(n) + "\r\n";
  const int lines = (n % 5 + 1) * 4000;
  const QByteArray line = QByteArray(60, static_cast<char>('a' + n % 26)) + "\r\n";
  text.reserve(text.size() + lines * line.size());
  for (int i = 0; i < lines; ++i) text += line;
  return text;
}

// The version number when `bytes` is exactly one whole version; nullopt otherwise.
inline std::optional<int> WholeNoteVersion(const QByteArray& bytes) {
  if (!bytes.startsWith("version ")) return std::nullopt;
  const qsizetype end = bytes.indexOf("\r\n");
  bool ok = false;
  const int n = bytes.mid(8, end - 8).toInt(&ok);
  if (!ok || n < 0 || bytes != NoteVersion(n)) return std::nullopt;
  return n;
}
