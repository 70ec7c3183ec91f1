#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class QProgressDialog;
class QWidget;

// What a worker shares with the window that watches it. The worker only stores numbers here; the
// window reads them on its own timer, so no widget is ever touched off the GUI thread, and a window
// that goes away early leaves the worker nothing dangling.
struct WorkProgress {
  std::atomic<bool> cancel{false};    // set by the window ("取消"), read by the worker
  std::atomic<bool> started{false};   // the worker has begun (it may wait its turn first)
  std::atomic<bool> finished{false};  // the worker is done; what it made may be read now
  std::atomic<bool> counting{false};  // the numbers below mean something
  std::atomic<std::uint64_t> bytesDone{0};
  std::atomic<std::uint64_t> bytesTotal{0};
  std::atomic<std::size_t> filesDone{0};
  std::atomic<std::size_t> filesTotal{0};
};

// How the progress dialog of one kind of work looks and what it says.
struct ProgressLook {
  QString title;
  QString objectName;
  QString firstText;  // shown until `update` says more
  int maximum = 0;    // of the bar at first; 0 with 0 shows it busy
  int minimumWidth = 0;
  QString cancellingText;  // replaces the text once "取消" was pressed (empty: the text stays)
  // Sets the bar and the text from the numbers; called while the dialog shows and the work goes on.
  std::function<void(QProgressDialog& dialog, const WorkProgress& progress)> update;
};

// Runs a worker with a progress dialog: the work runs off the GUI thread so the windows stay
// usable; if it is still running half a second after it began, a dialog shows how far it has got,
// with a "取消" button that asks it to stop. `done` runs on the GUI thread once the work has ended
// (`cancelled`: "取消" was pressed). Deletes itself after `done`.
class ProgressRunner : public QObject {
  Q_OBJECT

 public:
  using Work = std::function<void(WorkProgress& progress)>;
  using Done = std::function<void(bool cancelled)>;

  // Runs `work` on a thread of its own. If `owner` goes first, the work is asked to stop and waited
  // for, and `done` is not called.
  static ProgressRunner* Run(QWidget* owner, ProgressLook look, Work work, Done done);
  // Watches work that runs elsewhere and sets `finished` at its end (the backups, which run one after
  // another on a queue of their own that ends with the program). If `owner` goes first, the work goes
  // on unwatched and `done` is not called.
  static ProgressRunner* Watch(QWidget* owner, ProgressLook look, std::shared_ptr<WorkProgress> progress, Done done);
  ~ProgressRunner() override;

  // The dialog once it is shown (null before); for tests and screenshots.
  QProgressDialog* dialog() const { return dialog_; }
  // Asks the work to stop, as the dialog's "取消" button does.
  void Cancel();

  // Tests: handles events until every runner has ended and its `done` has run.
  static void WaitForAllForTesting();

 private:
  ProgressRunner(QWidget* owner, ProgressLook look, std::shared_ptr<WorkProgress> progress, Done done);
  void Poll();
  void ShowDialog();
  void Finish();

  QPointer<QWidget> owner_;
  ProgressLook look_;
  std::shared_ptr<WorkProgress> progress_;
  Done done_;
  QTimer timer_;
  QElapsedTimer sinceStart_;
  QProgressDialog* dialog_ = nullptr;
  std::thread thread_;
  bool ended_ = false;
};
