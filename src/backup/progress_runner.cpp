/*
 * Shows a progress dialog for work on another thread without touching any widget from that thread.
 * A timer on the GUI thread polls the shared WorkProgress. Once the work has started and half a
 * second has passed, Poll shows a non-modal dialog and keeps feeding it through the look's update.
 * Once finished is set, Finish joins the worker, closes the dialog, schedules the runner's
 * deletion and calls done. Run owns the worker thread, while Watch only observes work that runs
 * elsewhere.
 */
#include "backup/progress_runner.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

namespace {

// Work shorter than this ends without a dialog flashing up.
constexpr int kDialogDelayMs = 500;
constexpr int kPollMs = 100;

// Runners whose `done` has not run yet, for the tests to wait on.
std::atomic<int> live{0};

}  // namespace

// The runner is parented to the owner, so closing the owner destroys the runner, whose destructor
// cancels and joins any worker; with no owner, the application holds it.
ProgressRunner::ProgressRunner(QWidget* owner, ProgressLook look, std::shared_ptr<WorkProgress> progress, Done done)
    : QObject(owner ? static_cast<QObject*>(owner) : QCoreApplication::instance()),
      owner_(owner),
      look_(std::move(look)),
      progress_(std::move(progress)),
      done_(std::move(done)) {
  ++live;
  connect(&timer_, &QTimer::timeout, this, &ProgressRunner::Poll);
  timer_.start(kPollMs);
}

ProgressRunner* ProgressRunner::Run(QWidget* owner, ProgressLook look, Work work, Done done) {
  auto progress = std::make_shared<WorkProgress>();
  auto* runner = new ProgressRunner(owner, std::move(look), progress, std::move(done));
  runner->thread_ = std::thread([runner, progress, work = std::move(work)] {
    progress->started = true;
    work(*progress);
    progress->finished.store(true, std::memory_order_release);
    // Sooner than the next tick. Queued to the GUI thread; dropped if the runner goes first (it then
    // waits for this thread).
    QMetaObject::invokeMethod(runner, &ProgressRunner::Poll, Qt::QueuedConnection);
  });
  return runner;
}

ProgressRunner* ProgressRunner::Watch(QWidget* owner, ProgressLook look, std::shared_ptr<WorkProgress> progress,
                                      Done done) {
  return new ProgressRunner(owner, std::move(look), std::move(progress), std::move(done));
}

ProgressRunner::~ProgressRunner() {
  if (thread_.joinable()) {
    progress_->cancel = true;
    thread_.join();
  }
  if (!ended_) --live;
}

void ProgressRunner::Cancel() {
  progress_->cancel = true;
  if (dialog_ && !look_.cancellingText.isEmpty()) dialog_->setLabelText(look_.cancellingText);
}

void ProgressRunner::Poll() {
  if (ended_) return;
  if (progress_->finished.load(std::memory_order_acquire)) {
    Finish();
    return;
  }
  // The half second counts from when the work began, not from construction, so work still waiting
  // its turn shows no dialog.
  if (!progress_->started.load()) return;
  if (!sinceStart_.isValid()) sinceStart_.start();
  if (!dialog_ && sinceStart_.elapsed() >= kDialogDelayMs) ShowDialog();
  // Once cancel is set, updates stop, so the cancelling text that Cancel set stays.
  if (dialog_ && !progress_->cancel && look_.update) look_.update(*dialog_, *progress_);
}

void ProgressRunner::ShowDialog() {
  dialog_ = new QProgressDialog(owner_);
  dialog_->setWindowTitle(look_.title);
  dialog_->setObjectName(look_.objectName);
  // The notes stay usable while the work goes on.
  dialog_->setWindowModality(Qt::NonModal);
  dialog_->setCancelButtonText(QCoreApplication::translate("Backup", "取消"));
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  if (look_.minimumWidth > 0) dialog_->setMinimumWidth(look_.minimumWidth);
  dialog_->setRange(0, look_.maximum);
  dialog_->setLabelText(look_.firstText);
  connect(dialog_, &QProgressDialog::canceled, this, &ProgressRunner::Cancel);
  dialog_->show();
}

void ProgressRunner::Finish() {
  ended_ = true;
  timer_.stop();
  // finished is already set, so this join only waits for the thread's last steps.
  if (thread_.joinable()) thread_.join();
  if (dialog_) {
    // Closing must not read as "取消".
    disconnect(dialog_, &QProgressDialog::canceled, this, &ProgressRunner::Cancel);
    dialog_->close();
    dialog_->deleteLater();
    dialog_ = nullptr;
  }
  // done is moved out first and deleteLater only schedules deletion, so this object stays valid
  // while done runs.
  Done done = std::move(done_);
  deleteLater();
  if (done) done(progress_->cancel.load());
  // The count goes down only after done, so WaitForAllForTesting returns once every done has run;
  // ended_ keeps the destructor from counting down again.
  --live;
}

void ProgressRunner::WaitForAllForTesting() {
  while (live > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
