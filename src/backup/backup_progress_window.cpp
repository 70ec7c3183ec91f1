#include "backup/backup_progress_window.h"

#include "shell/message_boxes.h"
#include "backup/backup_report.h"

#include <QProgressDialog>
#include <QWidget>
#include <limits>

namespace {

// A backup shorter than this ends with its message only, without a dialog flashing up.
constexpr int kDialogDelayMs = 500;
constexpr int kPollMs = 100;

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

}  // namespace

BackupProgressWatcher::BackupProgressWatcher(QWidget* owner, std::shared_ptr<BackupJobState> state)
    : QObject(owner), owner_(owner), state_(std::move(state)) {
  connect(&timer_, &QTimer::timeout, this, &BackupProgressWatcher::Poll);
  timer_.start(kPollMs);
}

void BackupProgressWatcher::Cancel() {
  state_->cancel = true;
  if (dialog_) dialog_->setLabelText(QStringLiteral("正在取消……"));
}

void BackupProgressWatcher::Poll() {
  if (state_->finished.load(std::memory_order_acquire)) {
    Finish();
    return;
  }
  if (!state_->started.load()) return;
  if (!sinceStart_.isValid()) sinceStart_.start();
  if (!dialog_ && sinceStart_.elapsed() >= kDialogDelayMs) ShowDialog();
  if (!dialog_ || state_->cancel || !state_->packing) return;
  BackupProgress progress{state_->filesDone.load(), state_->filesTotal.load(), state_->bytesDone.load()};
  // The bar counts files; a count too large for it is scaled down.
  constexpr std::size_t kBarMax = std::numeric_limits<int>::max();
  std::size_t scale = progress.filesTotal / kBarMax + 1;
  dialog_->setMaximum(static_cast<int>(progress.filesTotal / scale));
  dialog_->setValue(static_cast<int>(progress.filesDone / scale));
  QString text = BackupProgressText(progress);
  if (progress.filesTotal > 0 && progress.filesDone == progress.filesTotal)
    text += QStringLiteral("\n正在取得网络时间并保存……");
  dialog_->setLabelText(text);
}

void BackupProgressWatcher::ShowDialog() {
  dialog_ = new QProgressDialog(owner_);
  dialog_->setWindowTitle(QStringLiteral("备份"));
  dialog_->setObjectName(QStringLiteral("backupProgress"));
  // The notes stay usable while a backup runs.
  dialog_->setWindowModality(Qt::NonModal);
  dialog_->setCancelButtonText(QStringLiteral("取消"));
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  dialog_->setMinimumWidth(360);
  dialog_->setRange(0, 0);
  dialog_->setLabelText(QStringLiteral("正在列出文件……"));
  connect(dialog_, &QProgressDialog::canceled, this, &BackupProgressWatcher::Cancel);
  dialog_->show();
}

void BackupProgressWatcher::Finish() {
  timer_.stop();
  if (dialog_) {
    // Closing must not read as "取消".
    disconnect(dialog_, &QProgressDialog::canceled, this, &BackupProgressWatcher::Cancel);
    dialog_->close();
    dialog_->deleteLater();
    dialog_ = nullptr;
  }
  const BackupOutcome& outcome = state_->outcome;
  ReminderBox(BackupOutcomeMessage(outcome), IconFor(outcome), QStringLiteral("备份"), owner_, 0);
  deleteLater();
}

BackupProgressWatcher* RunBackupWithProgress(QWidget* owner, BackupMaker make) {
  auto state = std::make_shared<BackupJobState>();
  // The job's cancel flag is the state's own, so "取消" and the worker's stop reach the same place.
  BackupCancelFlag cancel(state, &state->cancel);
  RunBackupInBackground(
      [state, make = std::move(make)](const std::atomic<bool>& stop) {
        state->started = true;
        BackupStreamControl control;
        control.cancel = &stop;
        control.progress = [&state = *state](const BackupProgress& progress) {
          state.filesTotal.store(progress.filesTotal, std::memory_order_relaxed);
          state.filesDone.store(progress.filesDone, std::memory_order_relaxed);
          state.bytesDone.store(progress.bytesDone, std::memory_order_relaxed);
          state.packing.store(true, std::memory_order_relaxed);
        };
        state->outcome = make(control);
        state->finished.store(true, std::memory_order_release);
      },
      cancel);
  return new BackupProgressWatcher(owner, std::move(state));
}
