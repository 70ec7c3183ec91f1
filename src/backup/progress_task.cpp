/*
 * Runs one piece of work on its own thread and polls its TaskProgress from the GUI thread every
 * 100 ms. From the fifth poll on, a progress dialog shows the bytes and files done. When the work
 * returns, a queued Finish joins the thread, removes the dialog, schedules the task's deletion and
 * calls done.
 */
#include "backup/progress_task.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace {

std::atomic<int> running{0};

constexpr int kPollMs = 100;
constexpr int kQuietPolls = 5;  // half a second before the dialog shows

// Converts bytes to megabytes with one decimal: 1572864 bytes gives "1.5".
QString Megabytes(std::uint64_t bytes) { return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1); }

}  // namespace

ProgressTask::ProgressTask(QWidget* owner, const QString& label, Done done)
    : QObject(owner ? static_cast<QObject*>(owner) : QCoreApplication::instance()),
      owner_(owner),
      label_(label),
      done_(std::move(done)) {}

void ProgressTask::Start(QWidget* owner, const QString& label, Work work, Done done) {
  auto* task = new ProgressTask(owner, label, std::move(done));
  // The task is counted before its thread starts, so WaitForAllForTesting cannot miss a task that
  // has not begun.
  ++running;
  task->timer_ = new QTimer(task);
  connect(task->timer_, &QTimer::timeout, task, &ProgressTask::Poll);
  task->timer_->start(kPollMs);
  task->thread_ = std::thread([task, work = std::move(work)] {
    work(task->progress_);
    // Queued to the GUI thread; dropped if the task is destroyed first (it then joins this thread).
    QMetaObject::invokeMethod(
        task, [task] { task->Finish(); }, Qt::QueuedConnection);
  });
}

ProgressTask::~ProgressTask() {
  progress_.cancel = true;
  if (thread_.joinable()) {
    thread_.join();
    // Finish also joins the thread, so a finished task is never counted down twice.
    --running;
  }
}

void ProgressTask::Poll() {
  if (++polls_ < kQuietPolls) return;
  if (!dialog_) {
    dialog_ = new QProgressDialog(label_, QStringLiteral("取消"), 0, 1000, owner_);
    dialog_->setWindowTitle(QStringLiteral("恢复数据"));
    dialog_->setObjectName(QStringLiteral("restoreProgress"));
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    connect(dialog_, &QProgressDialog::canceled, this, [this] { progress_.cancel = true; });
    dialog_->show();
  }
  std::uint64_t done = progress_.bytesDone, total = progress_.bytesTotal;
  // The bar runs in thousandths: 3 MB done of 12 MB gives 250, and a total of 0 keeps the bar at
  // 0.
  dialog_->setValue(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
  dialog_->setLabelText(QStringLiteral("%1\n%2 / %3 MB，%4 个文件")
                            .arg(label_, Megabytes(done), Megabytes(total))
                            .arg(progress_.filesDone.load()));
}

void ProgressTask::Finish() {
  thread_.join();
  --running;
  timer_->stop();
  delete dialog_;
  dialog_ = nullptr;
  Done done = std::move(done_);
  bool cancelled = progress_.cancel;
  // deleteLater only schedules deletion, so the task outlives the call to done.
  deleteLater();
  if (done) done(cancelled);
}

void ProgressTask::WaitForAllForTesting() {
  while (running > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The last `done` runs from the queued call handled above.
  QCoreApplication::processEvents();
}
