#include "backup/conveyor.h"

#include <algorithm>
#include <cstring>

Conveyor::Conveyor(std::vector<Stage> stages, std::size_t bufferSize, int buffers)
    : stages_(std::move(stages)), bufferSize_(bufferSize), queues_(stages_.size()), stageDone_(stages_.size(), false) {
  for (int i = 0; i < buffers; ++i) {
    storage_.emplace_back(new char[bufferSize_]);
    free_.push_back(storage_.back().get());
  }
  for (std::size_t k = 0; k < stages_.size(); ++k) threads_.emplace_back([this, k] { RunStage(k); });
}

Conveyor::~Conveyor() { Finish(); }

char* Conveyor::Acquire() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !free_.empty() || failed_; });
  if (failed_) return nullptr;
  char* buffer = free_.back();
  free_.pop_back();
  return buffer;
}

void Conveyor::Submit(char* buffer, std::size_t size) {
  std::lock_guard lock(mutex_);
  if (stages_.empty())
    free_.push_back(buffer);
  else
    queues_[0].push_back(Item{buffer, size});
  changed_.notify_all();
}

void Conveyor::Release(char* buffer) {
  std::lock_guard lock(mutex_);
  free_.push_back(buffer);
  changed_.notify_all();
}

bool Conveyor::Put(const char* data, std::size_t size) {
  while (size > 0) {
    char* buffer = Acquire();
    if (!buffer) return false;
    std::size_t take = std::min(size, bufferSize_);
    std::memcpy(buffer, data, take);
    Submit(buffer, take);
    data += take;
    size -= take;
  }
  return !failed();
}

bool Conveyor::Finish() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  return !failed();
}

bool Conveyor::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void Conveyor::RunStage(std::size_t index) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // This stage is over when nothing more can reach it: the caller closed and the stage before it
    // (if any) is over too.
    changed_.wait(lock, [&] {
      return !queues_[index].empty() || (closed_ && (index == 0 || stageDone_[index - 1]));
    });
    if (queues_[index].empty()) break;
    Item item = queues_[index].front();
    queues_[index].pop_front();
    bool skip = failed_;
    lock.unlock();
    bool ok = skip || stages_[index](item.data, item.size);
    lock.lock();
    if (!ok) failed_ = true;
    if (index + 1 < stages_.size())
      queues_[index + 1].push_back(item);
    else
      free_.push_back(item.data);
    changed_.notify_all();
  }
  stageDone_[index] = true;
  changed_.notify_all();
}
