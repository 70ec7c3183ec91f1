#include "backup/backup_progress_window.h"

#include "backup/background_backups.h"
#include "backup/backup_report.h"
#include "backup/progress_runner.h"
#include "shell/message_boxes.h"

#include <QProgressDialog>
#include <limits>
#include <memory>
#include <QCoreApplication>

namespace {

// Message box icons: information, warning, error.
constexpr int kInformation = 0x40;
constexpr int kWarning = 0x30;
constexpr int kError = 0x10;

int IconFor(const BackupOutcome& outcome) {
  if (outcome.cancelled) return kInformation;
  if (outcome.written.isEmpty()) return kError;
  if (!outcome.failures.empty() || !outcome.unreadable.empty() || outcome.leftOut > 0) return kWarning;
  return kInformation;
}

// Files done against files listed; the time fetch and the save come after the last file.
void ShowBackupProgress(QProgressDialog& dialog, const WorkProgress& state) {
  if (!state.counting) return;  // still listing the files: the first text stays
  BackupProgress progress{state.filesDone.load(), state.filesTotal.load(), state.bytesDone.load()};
  // The bar counts files; a count too large for it is scaled down.
  constexpr std::size_t kBarMax = std::numeric_limits<int>::max();
  std::size_t scale = progress.filesTotal / kBarMax + 1;
  dialog.setMaximum(static_cast<int>(progress.filesTotal / scale));
  dialog.setValue(static_cast<int>(progress.filesDone / scale));
  QString text = BackupProgressText(progress);
  if (progress.filesTotal > 0 && progress.filesDone == progress.filesTotal)
    text += QCoreApplication::translate("Backup", "\n正在取得网络时间并保存……");
  dialog.setLabelText(text);
}

ProgressLook BackupLook() {
  ProgressLook look;
  look.title = QCoreApplication::translate("Backup", "备份");
  look.objectName = QStringLiteral("backupProgress");
  look.firstText = QCoreApplication::translate("Backup", "正在列出文件……");
  look.minimumWidth = 360;
  look.cancellingText = QCoreApplication::translate("Backup", "正在取消……");
  look.update = ShowBackupProgress;
  return look;
}

}  // namespace

ProgressRunner* RunBackupWithProgress(QWidget* owner, BackupMaker make) {
  auto state = std::make_shared<WorkProgress>();
  auto outcome = std::make_shared<BackupOutcome>();
  // The job's cancel flag is the state's own, so "取消" and the worker's stop reach the same place.
  BackupCancelFlag cancel(state, &state->cancel);
  RunBackupInBackground(
      [state, outcome, make = std::move(make)](const std::atomic<bool>& stop) {
        state->started = true;
        BackupStreamControl control;
        control.cancel = &stop;
        control.progress = [&state = *state](const BackupProgress& progress) {
          state.filesTotal.store(progress.filesTotal, std::memory_order_relaxed);
          state.filesDone.store(progress.filesDone, std::memory_order_relaxed);
          state.bytesDone.store(progress.bytesDone, std::memory_order_relaxed);
          state.counting.store(true, std::memory_order_relaxed);
        };
        *outcome = make(control);
        state->finished.store(true, std::memory_order_release);
      },
      cancel);
  QPointer<QWidget> shownOver(owner);
  return ProgressRunner::Watch(owner, BackupLook(), std::move(state), [outcome, shownOver](bool) {
    ReminderBox(BackupOutcomeMessage(*outcome), IconFor(*outcome), QCoreApplication::translate("Backup", "备份"), shownOver, 0);
  });
}
