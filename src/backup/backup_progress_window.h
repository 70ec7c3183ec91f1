#pragma once

#include "backup/background_backups.h"
#include "backup/backup_writer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// What one background backup shares with the window that watches it. The worker thread only stores
// numbers here; the window reads them on its own timer, so no widget is ever touched off the GUI
// thread and a window that goes away early leaves the job nothing dangling.
struct BackupJobState {
  std::atomic<bool> cancel{false};
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> packing{false};  // the files are listed and packing has begun
  std::atomic<std::size_t> filesDone{0};
  std::atomic<std::size_t> filesTotal{0};
  std::atomic<std::uint64_t> bytesDone{0};
  BackupOutcome outcome;  // written before `finished` is set, read only after
};

// Watches one backup from the GUI thread: when it has run for half a second, a progress dialog shows
// the files and bytes done with a "取消" button; when it ends, a message tells where the backup went
// and its size, or what failed and why. Deletes itself after the message.
class BackupProgressWatcher : public QObject {
  Q_OBJECT

 public:
  BackupProgressWatcher(QWidget* owner, std::shared_ptr<BackupJobState> state);

  // The dialog once it is shown (null before); for tests and screenshots.
  QProgressDialog* dialog() const { return dialog_; }
  // Asks the backup to stop, as the dialog's "取消" button does.
  void Cancel();

 private:
  void Poll();
  void ShowDialog();
  void Finish();

  QPointer<QWidget> owner_;
  std::shared_ptr<BackupJobState> state_;
  QTimer timer_;
  QElapsedTimer sinceStart_;
  QProgressDialog* dialog_ = nullptr;
};

// Runs `make` on the backup worker with a watcher in `owner` that shows its progress and outcome.
using BackupMaker = std::function<BackupOutcome(const BackupStreamControl& control)>;
BackupProgressWatcher* RunBackupWithProgress(QWidget* owner, BackupMaker make);
