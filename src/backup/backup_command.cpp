#include "backup/backup_command.h"

#include "settings/folders.h"
#include "backup/backup_format.h"
#include "backup/backup_report.h"
#include "backup/backup_writer.h"
#include "backup/network_time.h"
#include "platform/special_folders.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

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

const char kBackupUsage[] = "usage: kavelin backup [--quiet] [--skip-unreadable] [--] [DIR]\n";

// Prints the files written on stdout and every problem on stderr; the exit code.
int ReportBackupOutcome(const BackupOutcome& outcome, bool skipUnreadable) {
  for (const QString& path : outcome.written) Write(stdout, path + QLatin1Char('\n'));
  std::fflush(stdout);
  for (const BackupProblem& problem : outcome.unreadable)
    Write(stderr, QStringLiteral("kavelin backup: not packed: %1: %2\n")
                      .arg(problem.path, BackupProblemReasonForConsole(problem)));
  for (const BackupWriteFailure& failure : outcome.failures)
    Write(stderr, QStringLiteral("kavelin backup: no backup in %1: %2\n")
                      .arg(failure.folder, BackupFailureReasonForConsole(failure)));
  if (outcome.leftOut > 0)
    Write(stderr, QStringLiteral("kavelin backup: %1 name(s) left out: GBK cannot hold them\n").arg(outcome.leftOut));
  if (outcome.written.isEmpty()) return Refuse("backup", QStringLiteral("no backup file could be written"), nullptr, 1);
  if (!outcome.failures.empty()) return 1;
  if (!outcome.unreadable.empty() && !skipUnreadable) {
    Write(stderr, QStringLiteral("kavelin backup: %1 path(s) could not be read; the backup holds everything else "
                                 "(--skip-unreadable accepts that)\n")
                      .arg(outcome.unreadable.size()));
    return 1;
  }
  return 0;
}

// Stored paths must be absolute and free of "..", or the backup could not be restored.
QString AbsoluteClean(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

// Progress on a terminal: one line rewritten in place, at most a few times a second.
class ConsoleProgress {
 public:
  explicit ConsoleProgress(bool shown) : shown_(shown) {}
  // Ends the progress line, so the messages that follow start on a line of their own.
  void End() {
    if (drawn_) Write(stderr, QStringLiteral("\n"));
    drawn_ = false;
  }
  BackupProgressCallback Callback() {
    if (!shown_) return {};
    return [this](const BackupProgress& progress) { Draw(progress); };
  }

 private:
  void Draw(const BackupProgress& progress) {
    auto now = std::chrono::steady_clock::now();
    bool last = progress.filesDone == progress.filesTotal;
    if (drawn_ && !last && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    drawn_ = true;
    Write(stderr, QStringLiteral("\rkavelin backup: %1/%2 files, %3 MB ")
                      .arg(progress.filesDone)
                      .arg(progress.filesTotal)
                      .arg(static_cast<double>(progress.bytesDone) / (1 << 20), 0, 'f', 1));
  }

  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace

// kavelin backup [--quiet] [--skip-unreadable]        the data backup: backup folder and desktop, ".ybf"
// kavelin backup [--quiet] [--skip-unreadable] DIR    the folder backup of DIR onto the desktop, ".ybfs"
// Prints every backup file written, one per line. Exit 1 when a destination got no backup, or when a
// file could not be read (unless --skip-unreadable: the backup of everything else is kept either way).
int RunBackupCommand(const QStringList& arguments) {
  bool quiet = false;
  bool skipUnreadable = false;
  QStringList folders;
  bool optionsEnded = false;
  for (const QString& argument : arguments) {
    if (optionsEnded)
      folders << argument;
    else if (argument == QLatin1String("--"))
      optionsEnded = true;
    else if (argument == QLatin1String("--quiet"))
      quiet = true;
    else if (argument == QLatin1String("--skip-unreadable"))
      skipUnreadable = true;
    else if (argument.startsWith(QLatin1String("--")))
      return Refuse("backup", QStringLiteral("unknown option: %1").arg(argument), kBackupUsage);
    else
      folders << argument;
  }
  if (folders.size() > 1) return Refuse("backup", QStringLiteral("too many arguments"), kBackupUsage);

  QString folder = folders.isEmpty() ? QString() : AbsoluteClean(folders[0]);
  if (!folder.isEmpty() && !QFileInfo(folder).isDir())
    return Refuse("backup", QStringLiteral("not a folder: %1").arg(folders[0]), kBackupUsage);

  ConsoleProgress progress(!quiet && ::isatty(STDERR_FILENO));
  BackupStreamControl control;
  control.progress = progress.Callback();
  BackupOutcome outcome;
  auto clock = [] { return FetchNetworkTime(); };
  // As the program's start-up does: the folders the backups go to exist.
  EnsureFolder(DesktopFolder());
  if (folder.isEmpty()) {
    EnsureFolder(BackupFolder());
    outcome = MakeDataBackup(clock, control);
  } else {
    outcome = MakeFolderBackup(folder, clock, control);
  }
  progress.End();
  return ReportBackupOutcome(outcome, skipUnreadable);
}
