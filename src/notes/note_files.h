#pragma once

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

// True when the first byte of 0x80 or more starts a valid 2- or 3-byte UTF-8 sequence. Later bytes
// are never examined; a text without such a byte is not UTF-8 by this rule.
bool LooksLikeUtf8(std::string_view bytes);

// The note text a file holds: UTF-8 (a byte order mark dropped) when LooksLikeUtf8, otherwise GBK.
// Line breaks come back as "\n" (CR LF, and a lone CR, are one break).
QString DecodeNoteBytes(const QByteArray& bytes);

// The bytes a note is written as: GBK when GBK holds every character, otherwise UTF-8 with a byte
// order mark (which DecodeNoteBytes recognises). Line breaks become CR LF.
QByteArray EncodeNoteText(const QString& text);

// "\n" (and a lone "\r") become "\r\n"; an existing "\r\n" stays as it is.
QString WithCrLf(const QString& text);
// "\r\n" and a lone "\r" become "\n".
QString WithLf(const QString& text);

// The last path component without its extension ("a/b/笔记.txt" gives "笔记").
QString NoteTitleOfPath(const QString& path);
// The folder part of a path, up to and including the last "/" (empty when there is none).
QString FolderPartOfPath(const QString& path);
