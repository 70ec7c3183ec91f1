#include "notes/note_history.h"

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "settings/folders.h"

#include <QFile>
#include <algorithm>

namespace {

const QString kVersionFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString kSuffix = QStringLiteral(".txt");

QString WithoutTxt(const QString& name) {
  return name.endsWith(kSuffix, Qt::CaseInsensitive) ? name.chopped(kSuffix.size()) : name;
}

QDateTime VersionTime(const QString& fileName) {
  if (!fileName.endsWith(kSuffix) || fileName.size() != kVersionFormat.size() + kSuffix.size()) return {};
  return QDateTime::fromString(fileName.chopped(kSuffix.size()), kVersionFormat);
}

void RemoveVersion(const QString& path) { Files().Unlink(QFile::encodeName(path).constData()); }

// Drops the oldest versions until the bound holds. A version left behind by a failed removal only
// makes the folder larger for a while; the next kept version tries again.
void Prune(const QString& folder, const NoteHistoryLimits& limits) {
  std::vector<NoteVersion> versions = ListNoteVersions(folder);
  qint64 total = 0;
  for (const NoteVersion& version : versions) total += version.size;
  std::size_t first = 0;
  while (first < versions.size() &&
         (versions.size() - first > static_cast<std::size_t>(limits.maxVersions) || total > limits.maxBytes)) {
    total -= versions[first].size;
    RemoveVersion(versions[first].path);
    ++first;
  }
}

}  // namespace

QString NoteHistoryRoot() { return ProgramDataFolder() + QStringLiteral("历史版本/"); }

QString HistoryFolderOfNoteName(const QString& name) {
  const QString bare = WithoutTxt(name);
  if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String("..") || bare.contains(QLatin1Char('/')) ||
      bare.contains(QChar(0)))
    return {};
  return NoteHistoryRoot() + bare + QLatin1Char('/');
}

QString HistoryFolderOfNotePath(const QString& notePath) {
  const QString notes = LocalNotesFolder();
  if (!notePath.startsWith(notes) || !notePath.endsWith(kSuffix, Qt::CaseInsensitive)) return {};
  const QString fileName = notePath.mid(notes.size());
  if (fileName.contains(QLatin1Char('/'))) return {};
  return HistoryFolderOfNoteName(fileName);
}

std::vector<NoteVersion> ListNoteVersions(const QString& historyFolder) {
  std::vector<NoteVersion> versions;
  if (historyFolder.isEmpty()) return versions;
  for (const QString& name : FileNamesInFolder(historyFolder)) {
    const QDateTime time = VersionTime(name);
    if (!time.isValid()) continue;
    const QString path = historyFolder + name;
    const std::optional<FileStamp> stamp = StampOfFile(path);
    if (!stamp) continue;
    versions.push_back({path, time, stamp->size});
  }
  // The names sort as the times do.
  std::sort(versions.begin(), versions.end(),
            [](const NoteVersion& a, const NoteVersion& b) { return a.path < b.path; });
  return versions;
}

HistoryOutcome KeepVersionBeforeSave(const QString& notePath, const QByteArray& newBytes, const QDateTime& now,
                                     const NoteHistoryLimits& limits) {
  const QString folder = HistoryFolderOfNotePath(notePath);
  if (folder.isEmpty()) return {};
  const std::vector<NoteVersion> versions = ListNoteVersions(folder);
  // Saves in quick succession belong to the same minute of editing: the version from before it
  // started is the one worth keeping. A clock set back does not stop history for the time it went back.
  if (!versions.empty()) {
    const qint64 age = versions.back().time.secsTo(now);
    if (age >= 0 && age < limits.minSpacingSeconds) return {};
  }
  const std::optional<QByteArray> before = ReadWholeFile(notePath);
  if (!before || before->isEmpty() || *before == newBytes || before->size() > limits.maxBytes) return {};
  const QString path = folder + now.toString(kVersionFormat) + kSuffix;
  // A version is never replaced (a clock set back could name one again).
  if (StampOfFile(path)) return {};
  EnsureFolder(folder);
  const WriteResult written =
      WriteFileAtomicWithResult(path, std::string_view(before->constData(), static_cast<std::size_t>(before->size())));
  if (!written.ok()) return {false, written.error};
  Prune(folder, limits);
  return {true, 0};
}
