#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

class QProgressDialog;
class QTimer;
class QWidget;

// How far a task on a worker thread has got; the worker writes, the window reads.
struct TaskProgress {
  std::atomic<std::uint64_t> bytesDone{0};
  std::atomic<std::uint64_t> bytesTotal{0};
  std::atomic<std::size_t> filesDone{0};
  std::atomic<bool> cancel{false};
};

// Runs work on a thread of its own so the windows stay responsive. A task still running after half a
// second shows a progress dialog (bytes and files done, with a cancel button that sets `cancel`).
// `done` runs on the GUI thread once the work has ended. The work touches no widget. A task whose
// owner goes first is cancelled and waited for, and `done` is not called.
class ProgressTask : public QObject {
  Q_OBJECT

 public:
  using Work = std::function<void(TaskProgress& progress)>;
  using Done = std::function<void(bool cancelled)>;

  static void Start(QWidget* owner, const QString& label, Work work, Done done);
  ~ProgressTask() override;

  // Tests: handles events until every task has ended and its `done` has run.
  static void WaitForAllForTesting();

 private:
  ProgressTask(QWidget* owner, const QString& label, Done done);
  void Poll();
  void Finish();

  QWidget* owner_;
  QString label_;
  Done done_;
  TaskProgress progress_;
  QProgressDialog* dialog_ = nullptr;
  QTimer* timer_ = nullptr;
  int polls_ = 0;
  std::thread thread_;
};
