/*
 * Restores a dropped backup in two worker passes, each behind a progress dialog. The first pass
 * surveys the file. Then the user confirms what will be written. The second pass writes it, and a
 * box reports the outcome. RestoreDroppedBackup runs SurveyBackupFile and hands the survey to
 * Confirm. Confirm rejects unreadable, foreign or empty backups, or builds the confirmation
 * request and passes the agreed options to RestoreAgreed. Results cross from each worker lambda to
 * its completion lambda through a shared_ptr, which both lambdas hold. Every path in this file
 * ends by calling `finished`.
 */
#include "backup/window_restore.h"

#include "shell/message_boxes.h"
#include "shell/note_saving_switch.h"
#include "backup/progress_runner.h"
#include "backup/restore_confirmation.h"
#include "backup/restore_plan.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QStringList>
#include <memory>
#include <QCoreApplication>

namespace {

// At most this many failed paths are listed by name. With 13 failures, the first 10 are listed and
// a last line counts the other 3.
constexpr std::size_t kNamedFailures = 10;
constexpr int kWarningStyle = 0x30;

// Bytes are divided by 2^20 and shown with one decimal, so 1572864 becomes "1.5".
QString Megabytes(std::uint64_t bytes) { return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1); }

// The dialog of reading or restoring a backup: bytes read on the bar, and under `label` the
// megabytes and the files written so far.
ProgressLook RestoreLook(const QString& label) {
  ProgressLook look;
  look.title = QCoreApplication::translate("Restore", "恢复数据");
  look.objectName = QStringLiteral("restoreProgress");
  look.firstText = label;
  // The bar runs in thousandths. With 250 of 1000 bytes done it shows 250, and a zero total shows
  // 0 rather than dividing by zero.
  look.maximum = 1000;
  look.update = [label](QProgressDialog& dialog, const WorkProgress& progress) {
    std::uint64_t done = progress.bytesDone, total = progress.bytesTotal;
    dialog.setValue(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
    dialog.setLabelText(QCoreApplication::translate("Restore", "%1\n%2 / %3 MB，%4 个文件")
                            .arg(label, Megabytes(done), Megabytes(total))
                            .arg(progress.filesDone.load()));
  };
  return look;
}

// Warnings pass 0 as ReminderBox's last argument where plain notices pass 2500.
void Tell(const QString& text, QWidget* owner, bool warning) {
  ReminderBox(text, warning ? kWarningStyle : 0, QCoreApplication::translate("Restore", "提示"), owner, warning ? 0 : 2500);
}

// Writes what the user agreed to, then tells how it went.
void RestoreAgreed(const QString& path, const RestoreOptions& options, QWidget* owner,
                   const std::function<void(bool)>& finished) {
  // The open note must not be written over what the restore brings back.
  StopSavingNotes();
  // The worker writes the report and the completion lambda reads it, so both hold it through this
  // shared pointer.
  auto report = std::make_shared<RestoreReport>();
  ProgressRunner::Run(
      owner, RestoreLook(QCoreApplication::translate("Restore", "正在恢复 %1").arg(path)),
      [path, options, report](WorkProgress& progress) {
        // This copies the options so that the cancel flag and the progress callback belong to this
        // run's WorkProgress, which the dialog's update reads.
        RestoreOptions withProgress = options;
        withProgress.cancel = &progress.cancel;
        withProgress.progress = [&progress](const RestoreProgress& now) {
          progress.bytesDone = now.bytesRead;
          progress.bytesTotal = now.bytesTotal;
          progress.filesDone = now.filesWritten;
        };
        *report = RestoreBackupFile(path, {}, withProgress);
      },
      [report, owner, finished](bool) {
        // This is stricter than the headline of RestoreOutcomeText: skipped records also make the
        // box a warning, even when the text says the restore succeeded.
        bool clean = report->failed == 0 && report->skipped == 0 && !report->truncated && !report->cancelled &&
                     !report->unreadable;
        Tell(RestoreOutcomeText(*report), owner, !clean);
        // The flag tells whether anything was written, not whether the restore was clean. A
        // cancelled restore that wrote 3 files still passes true.
        if (finished) finished(report->written > 0);
      });
}

// Shows the confirmation for a surveyed backup and restores what the user agrees to.
void Confirm(const QString& path, bool dataBackup, const BackupSurvey& survey, QWidget* owner,
             const std::function<void(bool)>& finished) {
  if (survey.feed.unreadable) {
    Tell(QCoreApplication::translate("Restore", "无法读取备份文件：%1").arg(path), owner, true);
    return finished(false);
  }
  if (survey.notABackup) {
    Tell(QCoreApplication::translate("Restore", "这不是备份文件（已损坏，或用别的密钥制作）：%1\n什么也没有写入。").arg(path), owner, true);
    return finished(false);
  }
  // Records that the survey counted as pieces are reported as skipped, and a truncated tail still
  // raises a warning.
  if (survey.records.empty()) {
    // Nothing to agree to: an empty backup, or one of empty files only.
    RestoreReport nothing;
    nothing.skipped = survey.pieces;
    nothing.truncated = survey.truncated;
    Tell(RestoreOutcomeText(nothing), owner, nothing.skipped > 0 || nothing.truncated);
    return finished(false);
  }
  RestoreOptions options = DefaultRestoreOptions();
  auto shared = std::make_shared<BackupSurvey>(survey);
  RestoreConfirmationRequest request;
  request.file = path;
  request.dataBackup = dataBackup;
  request.truncated = survey.truncated;
  request.owner = owner;
  // The survey is shared so that the dialog can plan again for each folder it is asked about. Each
  // call copies the default options and sets only the target folder.
  request.plan = [shared, options, dataBackup](const QString& toFolder) {
    RestoreOptions chosen = options;
    chosen.paths.toFolder = toFolder;
    return PlanRestore(*shared, chosen, dataBackup);
  };
  // Planning with an empty folder probes whether some windows would have no place. Only then is a
  // folder under the home directory suggested.
  if (request.plan({}).windowsUnplaced > 0) request.suggestedFolder = QDir::homePath() + QStringLiteral("/Windows备份");
  RestoreDecision decision = AskRestoreConfirmation(request);
  if (!decision.accepted) return finished(false);
  // The folder is set before the filter below copies `options`, so NeedsConsent judges targets
  // against the chosen folder.
  options.paths.toFolder = decision.toFolder;
  if (!decision.includeNeedingConsent) {
    options.allow = [options, dataBackup](const RestoreTarget& target) {
      return !NeedsConsent(target.Full(), options, dataBackup);
    };
  }
  RestoreAgreed(path, options, owner, finished);
}

}  // namespace

QString RestoreOutcomeText(const RestoreReport& report) {
  QStringList lines;
  bool complete = report.failed == 0 && !report.truncated && !report.cancelled && !report.unreadable;
  lines << (complete ? QCoreApplication::translate("Restore", "数据恢复成功") : QCoreApplication::translate("Restore", "数据恢复未完成"));
  lines << QCoreApplication::translate("Restore", "写入 %1 个文件，跳过 %2 个记录。").arg(report.written).arg(report.skipped);
  if (report.cancelled) lines << QCoreApplication::translate("Restore", "恢复已取消；已写入的文件都是完整的。");
  if (report.unreadable) lines << QCoreApplication::translate("Restore", "备份文件读取失败。");
  if (report.truncated) lines << QCoreApplication::translate("Restore", "警告：备份文件不完整，最后一个记录被截断，没有写入。");
  if (report.skipped > 0)
    lines << QCoreApplication::translate("Restore", "警告：%1 个记录被跳过（空文件、路径不安全或未同意写入）。").arg(report.skipped);
  if (report.failed > 0) {
    lines << QCoreApplication::translate("Restore", "%1 个文件无法写入：").arg(report.failed);
    for (std::size_t i = 0; i < report.failedPaths.size() && i < kNamedFailures; ++i)
      lines << QFile::decodeName(QByteArray::fromStdString(report.failedPaths[i]));
    if (report.failedPaths.size() > kNamedFailures)
      lines << QCoreApplication::translate("Restore", "……还有 %1 个").arg(report.failedPaths.size() - kNamedFailures);
  }
  return lines.join(QLatin1Char('\n'));
}

void RestoreDroppedBackup(const QString& path, bool dataBackup, QWidget* owner,
                          std::function<void(bool written)> finished) {
  // An empty callback becomes a no-op, so the early returns in Confirm can call it without a
  // check.
  if (!finished) finished = [](bool) {};
  auto survey = std::make_shared<BackupSurvey>();
  ProgressRunner::Run(
      owner, RestoreLook(QCoreApplication::translate("Restore", "正在读取 %1").arg(path)),
      [path, survey](WorkProgress& progress) {
        FeedControl control;
        control.cancel = &progress.cancel;
        control.onRead = [&progress](std::uint64_t read, std::uint64_t total) {
          progress.bytesDone = read;
          progress.bytesTotal = total;
        };
        *survey = SurveyBackupFile(path, {}, control);
      },
      [path, dataBackup, survey, owner, finished](bool cancelled) {
        // A cancel from the dialog or from the feed ends quietly, with no message and nothing
        // written.
        if (cancelled || survey->feed.cancelled) return finished(false);
        Confirm(path, dataBackup, *survey, owner, finished);
      });
}
