#include "backup/background_backups.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class BackupWorker {
 public:
  ~BackupWorker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      jobs_.clear();
    }
    cancel_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Add(BackgroundBackupJob job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }

  void Cancel() {
    {
      std::lock_guard lock(mutex_);
      jobs_.clear();
      cancel_ = true;
    }
    Wait();
    cancel_ = false;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      BackgroundBackupJob job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      job(cancel_);
      lock.lock();
      busy_ = false;
      if (jobs_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<BackgroundBackupJob> jobs_;
  std::atomic<bool> cancel_{false};
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

BackupWorker& Worker() {
  static BackupWorker worker;
  return worker;
}

}  // namespace

void RunBackupInBackground(BackgroundBackupJob job) { Worker().Add(std::move(job)); }
void WaitForBackgroundBackups() { Worker().Wait(); }
void CancelBackgroundBackups() { Worker().Cancel(); }
