#include "backup/background_backups.h"

#include "platform/program_end.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

void StopWorkerAtQuit();

class BackupWorker {
 public:
  ~BackupWorker() { Stop(); }

  void Add(BackgroundBackupJob job, BackupCancelFlag cancel) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (!cancel) cancel = std::make_shared<std::atomic<bool>>(false);
    jobs_.push_back({std::move(job), std::move(cancel)});
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
      // The worker must end while the application and the libraries it uses (the network time
      // request initialises libcurl and OpenSSL on this thread) still exist: it is stopped with the
      // program's other workers, before any exit handler of those libraries.
      if (!stopRegistered_) AtProgramEnd(StopWorkerAtQuit);
      stopRegistered_ = true;
    }
    wake_.notify_all();
  }

  // Cancels the running job, drops the waiting ones and joins the thread. A later Add starts afresh.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      CancelAllLocked();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    busy_ = false;
    running_.reset();
    idle_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }

  void Cancel() {
    {
      std::lock_guard lock(mutex_);
      CancelAllLocked();
    }
    Wait();
  }

 private:
  struct Entry {
    BackgroundBackupJob job;
    BackupCancelFlag cancel;
  };

  void CancelAllLocked() {
    for (Entry& entry : jobs_) *entry.cancel = true;
    jobs_.clear();
    if (running_) *running_ = true;
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      Entry entry = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      running_ = entry.cancel;
      lock.unlock();
      entry.job(*entry.cancel);
      lock.lock();
      busy_ = false;
      running_.reset();
      if (jobs_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Entry> jobs_;
  BackupCancelFlag running_;
  bool busy_ = false;
  bool stopping_ = false;
  bool stopRegistered_ = false;
  std::thread thread_;
};

BackupWorker& Worker() {
  static BackupWorker worker;
  return worker;
}

void StopWorkerAtQuit() { Worker().Stop(); }

}  // namespace

void RunBackupInBackground(BackgroundBackupJob job, BackupCancelFlag cancel) {
  Worker().Add(std::move(job), std::move(cancel));
}
void WaitForBackgroundBackups() { Worker().Wait(); }
void CancelBackgroundBackups() { Worker().Cancel(); }
