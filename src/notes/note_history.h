#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <vector>

// Note history: the earlier contents of the local notes, kept by the saves that change them.
//
// Layout, inside the program data folder so that data backups carry it and restores bring it back:
//   历史版本/<note name>/<yyyyMMdd-HHmmss>.txt
// <note name> is the note's file name without ".txt"; each version is named by the local time of the
// save that replaced it and holds the note's bytes as they were on disk (encoding, byte order mark and
// line breaks kept), so it reads back the way the note store reads a note. A note's folder is never
// removed with the note: a note brought back from the trash still has its history.

struct NoteHistoryLimits {
  int maxVersions = 50;
  qint64 maxBytes = 20 * 1024 * 1024;  // all versions of one note together
  qint64 minSpacingSeconds = 60;       // at most one version per minute of editing
};

// Program data folder + "历史版本/".
QString NoteHistoryRoot();

// The history folder (ending in "/") of the note called `name` (with or without ".txt"); empty when the
// name would not stay one folder inside the history root ("", ".", "..", a "/" or a zero character).
QString HistoryFolderOfNoteName(const QString& name);
// The same for a note file; empty for a file that is not directly in the local notes folder (an opened
// file from elsewhere, the temp note), which keeps no history.
QString HistoryFolderOfNotePath(const QString& notePath);

struct NoteVersion {
  QString path;
  QDateTime time;  // from the file name, local time
  qint64 size = 0;
};
// The versions in `historyFolder`, oldest first; files not named like a version are not versions.
std::vector<NoteVersion> ListNoteVersions(const QString& historyFolder);

// What keeping a version did: `kept` when a version was written; `error` the errno of a failed write
// (the save itself goes on: history never stops a note from being saved).
struct HistoryOutcome {
  bool kept = false;
  int error = 0;
};

// Called just before `newBytes` replace the note at `notePath`: keeps the bytes on disk now as a
// version, unless there is nothing worth keeping (no file, an empty one, the same bytes, a note
// without history or larger than the whole bound) or the newest version is younger than the spacing.
// Afterwards the oldest versions go until the note has at most `maxVersions` within `maxBytes`.
HistoryOutcome KeepVersionBeforeSave(const QString& notePath, const QByteArray& newBytes,
                                     const QDateTime& now = QDateTime::currentDateTime(),
                                     const NoteHistoryLimits& limits = {});
