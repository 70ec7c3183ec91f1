#include "backup/backup_command.h"
#include "backup/backup_format.h"
#include "objects/dropped_file_name.h"
#include "backup/restore.h"
#include "backup/restore_plan.h"
#include "text/qt_codecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

const char kRestoreUsage[] =
    "usage: kavelin restore [--to DIR] [--yes] [--quiet] FILE.ybf|FILE.ybfs\n"
    "       kavelin restore --list FILE.ybf|FILE.ybfs\n";

// Paths named one per line in a complaint; the rest are only counted.
constexpr std::size_t kNamedPaths = 20;

void Write(std::FILE* stream, const QString& text) {
  QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

int Complain(const QString& complaint, int code = 1) {
  Write(stderr, QStringLiteral("kavelin restore: %1\n").arg(complaint));
  return code;
}

int Refuse(const QString& complaint) {
  Complain(complaint, 2);
  Write(stderr, QString::fromLatin1(kRestoreUsage));
  return 2;
}

struct RestoreArguments {
  QString file;
  QString toFolder;
  bool list = false;
  bool yes = false;
  bool quiet = false;
};

// The arguments, or the complaint that refuses them.
std::optional<RestoreArguments> Parse(const QStringList& arguments, QString* complaint) {
  RestoreArguments parsed;
  QStringList files;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--list")) {
      parsed.list = true;
    } else if (argument == QLatin1String("--yes")) {
      parsed.yes = true;
    } else if (argument == QLatin1String("--quiet")) {
      parsed.quiet = true;
    } else if (argument == QLatin1String("--to")) {
      if (++i == arguments.size() || arguments[i].isEmpty()) {
        *complaint = QStringLiteral("--to needs a folder");
        return std::nullopt;
      }
      parsed.toFolder = QDir::cleanPath(QDir::current().absoluteFilePath(arguments[i]));
    } else if (argument.startsWith(QLatin1String("--"))) {
      *complaint = QStringLiteral("unknown option %1").arg(argument);
      return std::nullopt;
    } else {
      files.append(argument);
    }
  }
  if (files.size() != 1) {
    *complaint = QStringLiteral("one backup file expected");
    return std::nullopt;
  }
  parsed.file = files[0];
  return parsed;
}

QString Utf8Path(const std::string& native) { return QFile::decodeName(QByteArray::fromStdString(native)); }

// Names the first paths on stderr, then how many more there are.
void NamePaths(const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < paths.size() && i < kNamedPaths; ++i)
    Write(stderr, QStringLiteral("  %1\n").arg(Utf8Path(paths[i])));
  if (paths.size() > kNamedPaths) Write(stderr, QStringLiteral("  ... and %1 more\n").arg(paths.size() - kNamedPaths));
}

// A progress line on stderr, rewritten in place, when stderr is a terminal someone watches.
class ProgressLine {
 public:
  ProgressLine(const char* what, bool quiet) : what_(what), shown_(!quiet && ::isatty(STDERR_FILENO)) {}
  ~ProgressLine() {
    if (drawn_) std::fputs("\n", stderr);
  }

  void Show(std::uint64_t done, std::uint64_t total, std::size_t files) {
    if (!shown_ || total == 0) return;
    int percent = static_cast<int>(done * 100 / total);
    if (percent == percent_) return;
    percent_ = percent;
    drawn_ = true;
    std::fprintf(stderr, "\rkavelin restore: %s: %3d%% of %.1f MB", what_, percent,
                 static_cast<double>(total) / (1 << 20));
    if (files > 0) std::fprintf(stderr, ", %zu file(s) written", files);
    std::fflush(stderr);
  }

 private:
  const char* what_;
  bool shown_;
  bool drawn_ = false;
  int percent_ = -1;
};

int ListRecords(const RestoreArguments& arguments) {
  BackupSurvey survey = SurveyBackupFile(arguments.file);
  if (survey.feed.unreadable) return Complain(QStringLiteral("cannot read %1").arg(arguments.file));
  for (const SurveyedRecord& record : survey.records)
    Write(stdout, QStringLiteral("%1\t%2\n").arg(record.size).arg(GbkToQString(record.storedPath)));
  if (survey.notABackup)
    return Complain(QStringLiteral("not a backup (damaged, or made with another key): %1").arg(arguments.file));
  if (survey.truncated) return Complain(QStringLiteral("the backup is truncated: its last record is cut short"));
  return 0;
}

// Without --yes nothing is written when any file would land outside the home folder.
std::optional<int> RefuseOutsideHome(const RestoreArguments& arguments, const RestoreOptions& options) {
  ProgressLine line("reading", arguments.quiet);
  FeedControl control;
  control.onRead = [&line](std::uint64_t read, std::uint64_t total) { line.Show(read, total, 0); };
  BackupSurvey survey = SurveyBackupFile(arguments.file, {}, control);
  if (survey.feed.unreadable) return Complain(QStringLiteral("cannot read %1").arg(arguments.file));
  if (survey.notABackup)
    return Complain(QStringLiteral("not a backup (damaged, or made with another key): %1").arg(arguments.file));
  RestorePlan plan = PlanRestore(survey, options, false);
  if (plan.outsideHome.empty()) return std::nullopt;
  // --to is a way out only while it was not the folder outside the home that caused the refusal.
  const QString hint = arguments.toFolder.isEmpty()
                           ? QStringLiteral("--yes writes them, --to DIR puts every file below DIR")
                           : QStringLiteral("--yes writes them");
  Complain(QStringLiteral("%1 file(s) would be written outside the home folder; nothing was written (%2):")
               .arg(plan.outsideHome.size())
               .arg(hint));
  NamePaths(plan.outsideHome);
  return 1;
}

int Report(const RestoreArguments& arguments, const RestoreReport& report) {
  Write(stdout, QStringLiteral("%1 file(s) written, %2 record(s) skipped\n").arg(report.written).arg(report.skipped));
  if (report.unreadable) return Complain(QStringLiteral("cannot read %1").arg(arguments.file));
  if (report.notABackup)
    return Complain(QStringLiteral("not a backup (damaged, or made with another key): %1").arg(arguments.file));
  int code = 0;
  if (report.failed > 0) {
    code = Complain(QStringLiteral("%1 file(s) could not be written:").arg(report.failed));
    NamePaths(report.failedPaths);
  }
  if (report.truncated)
    code = Complain(QStringLiteral("the backup is truncated: its last record was cut short and not written"));
  if (report.windowsUnplaced > 0)
    Complain(QStringLiteral("%1 record(s) hold Windows paths outside a data folder: --to DIR places them below DIR")
                 .arg(report.windowsUnplaced),
             0);
  return code;
}

}  // namespace

// kavelin restore [--to DIR] [--yes] [--quiet] FILE: writes the files of a ".ybf" or ".ybfs" backup
// back to their places (no restart) and tells how many were written and how many records were
// skipped. kavelin restore --list FILE: the records, size and path, without writing anything.
// Exit codes: 0 restored, 1 failed (unreadable, not a backup, truncated, a file not written, files
// outside the home folder without --yes), 2 wrong arguments.
int RunRestoreCommand(const QStringList& argumentList) {
  QString complaint;
  std::optional<RestoreArguments> arguments = Parse(argumentList, &complaint);
  if (!arguments) return Refuse(complaint);
  QString extension = DroppedFileExtension(arguments->file);
  if (extension != QLatin1String(kDataBackupExtension) && extension != QLatin1String(kFolderBackupExtension))
    return Refuse(QStringLiteral("not a backup file (.ybf or .ybfs): %1").arg(arguments->file));
  QFileInfo info(arguments->file);
  if (!info.isFile() || !info.isReadable()) return Complain(QStringLiteral("cannot read %1").arg(arguments->file));
  arguments->file = info.absoluteFilePath();
  if (arguments->list) return ListRecords(*arguments);

  RestoreOptions options = DefaultRestoreOptions();
  options.paths.toFolder = arguments->toFolder;
  if (!arguments->yes) {
    if (std::optional<int> refused = RefuseOutsideHome(*arguments, options)) return *refused;
  }
  RestoreReport report;
  {
    ProgressLine line("restoring", arguments->quiet);
    options.progress = [&line](const RestoreProgress& progress) {
      line.Show(progress.bytesRead, progress.bytesTotal, progress.filesWritten);
    };
    report = RestoreBackupFile(arguments->file, {}, options);
  }
  return Report(*arguments, report);
}
