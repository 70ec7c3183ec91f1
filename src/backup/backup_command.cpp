#include "backup/backup_command.h"

#include "app/shell/folders.h"
#include "backup/backup_format.h"
#include "backup/backup_writer.h"
#include "backup/dropped_file.h"
#include "backup/network_time.h"
#include "backup/restore.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <string>

namespace {

void Write(std::FILE* stream, const QString& text) {
  QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

int Refuse(const QString& command, const QString& complaint, const char* usage, int code = 2) {
  Write(stderr, QStringLiteral("kavelin %1: %2\n").arg(command, complaint));
  if (usage) Write(stderr, QString::fromLatin1(usage));
  return code;
}

const char kBackupUsage[] = "usage: kavelin backup [DIR]\n";
const char kRestoreUsage[] = "usage: kavelin restore FILE.ybf|FILE.ybfs\n";

// Stored paths must be absolute and free of "..", or the backup could not be restored.
QString AbsoluteClean(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

}  // namespace

// kavelin backup        the data backup: backup folder and desktop, ".ybf"
// kavelin backup DIR    the folder backup of DIR onto the desktop, ".ybfs"
// Prints every backup file written, one per line.
int RunBackupCommand(const QStringList& arguments) {
  if (arguments.size() > 1) return Refuse("backup", QStringLiteral("too many arguments"), kBackupUsage);
  BackupOutcome outcome;
  auto clock = [] { return FetchNetworkTime(); };
  if (arguments.isEmpty()) {
    // As the program's start-up does: the data folder and its backup folder exist.
    EnsureFolder(BackupFolder());
    outcome = MakeDataBackup(clock);
  } else {
    QString folder = AbsoluteClean(arguments[0]);
    if (!QFileInfo(folder).isDir())
      return Refuse("backup", QStringLiteral("not a folder: %1").arg(arguments[0]), kBackupUsage);
    outcome = MakeFolderBackup(folder, clock);
  }
  for (const QString& path : outcome.written) Write(stdout, path + QLatin1Char('\n'));
  if (outcome.leftOut > 0)
    Write(stderr, QStringLiteral("kavelin backup: %1 name(s) left out: GBK cannot hold them\n").arg(outcome.leftOut));
  if (outcome.written.isEmpty()) return Refuse("backup", QStringLiteral("no backup file could be written"), nullptr, 1);
  return 0;
}

// kavelin restore FILE: writes the files of a ".ybf" or ".ybfs" backup back to their places (no
// restart) and tells how many were written and how many records were skipped.
int RunRestoreCommand(const QStringList& arguments) {
  if (arguments.size() != 1) return Refuse("restore", QStringLiteral("one backup file expected"), kRestoreUsage);
  const QString& path = arguments[0];
  QString extension = DroppedFileExtension(path);
  if (extension != QLatin1String(kDataBackupExtension) && extension != QLatin1String(kFolderBackupExtension))
    return Refuse("restore", QStringLiteral("not a backup file (.ybf or .ybfs): %1").arg(path), kRestoreUsage);
  QFileInfo info(path);
  if (!info.isFile() || !info.isReadable())
    return Refuse("restore", QStringLiteral("cannot read %1").arg(path), nullptr, 1);
  RestoreReport report = RestoreBackupFile(info.absoluteFilePath());
  Write(stdout, QStringLiteral("%1 file(s) written, %2 record(s) skipped\n").arg(report.written).arg(report.skipped));
  return 0;
}
