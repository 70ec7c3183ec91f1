/*
 * Runs a chain of stages, each on its own thread, that pass fixed-size buffers from a free pool
 * through per-stage queues and back to the pool. The producer calls Acquire, fills the buffer, and
 * Submits it. Each RunStage takes items in queue order, runs its function without the lock, and
 * uses HandOn to pass the item on or return it to the pool. One mutex guards the queues, the pool
 * and the flags. Finish must follow the last Submit: it closes the input, lets each stage drain in
 * turn, and joins the threads.
 */
#include "backup/conveyor.h"

#include <algorithm>
#include <cstring>

Conveyor::Conveyor(std::vector<Stage> stages, std::size_t bufferSize, int buffers)
    : stages_(std::move(stages)), bufferSize_(bufferSize), queues_(stages_.size()), stageDone_(stages_.size(), false) {
  // condition_variable cannot be moved, so each one lives behind a unique_ptr that keeps its
  // address fixed.
  for (std::size_t k = 0; k < stages_.size(); ++k) arrived_.push_back(std::make_unique<std::condition_variable>());
  for (int i = 0; i < buffers; ++i) {
    storage_.emplace_back(new char[bufferSize_]);
    free_.push_back(storage_.back().get());
  }
  for (std::size_t k = 0; k < stages_.size(); ++k) threads_.emplace_back([this, k] { RunStage(k); });
}

Conveyor::~Conveyor() { Finish(); }

char* Conveyor::Acquire() {
  std::unique_lock lock(mutex_);
  // failed_ also ends the wait, so a producer blocked on an empty pool is woken when a stage fails
  // rather than hanging.
  freed_.wait(lock, [this] { return !free_.empty() || failed_; });
  if (failed_) return nullptr;
  char* buffer = free_.back();
  free_.pop_back();
  return buffer;
}

void Conveyor::Submit(char* buffer, std::size_t size) {
  std::unique_lock lock(mutex_);
  std::condition_variable& waiter = stages_.empty() ? freed_ : *arrived_[0];
  if (stages_.empty())
    free_.push_back(buffer);
  else
    queues_[0].push_back(Item{buffer, size, submitted_++});
  lock.unlock();
  waiter.notify_one();
}

void Conveyor::Release(char* buffer) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(buffer);
  }
  freed_.notify_one();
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
  // False if any stage has failed, even when every byte was queued.
  return !failed();
}

bool Conveyor::Finish() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // Wakes stages waiting on an empty queue so they recheck closed_.
  for (auto& arrived : arrived_) arrived->notify_one();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  return !failed();
}

bool Conveyor::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::condition_variable& Conveyor::HandOn(std::size_t index, Item item) {
  if (index + 1 < stages_.size()) {
    queues_[index + 1].push_back(item);
    return *arrived_[index + 1];
  }
  free_.push_back(item.data);
  return freed_;
}

void Conveyor::RunStage(std::size_t index) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // This stage is over when nothing more can reach it: the caller closed and the stage before it
    // (if any) is over too.
    arrived_[index]->wait(
        lock, [&] { return !queues_[index].empty() || (closed_ && (index == 0 || stageDone_[index - 1])); });
    if (queues_[index].empty()) break;
    Item item = queues_[index].front();
    queues_[index].pop_front();
    // If item 5 fails in stage 0, failedFrom_ becomes 5. Items 5 and later skip every later
    // function but still travel on, so their buffers return to the pool; item 4 is still
    // processed.
    bool skip = item.number >= failedFrom_;
    lock.unlock();
    bool ok = skip || stages_[index](item.data, item.size);
    lock.lock();
    bool failedNow = !ok && !failed_;
    if (!ok) {
      failed_ = true;
      failedFrom_ = std::min(failedFrom_, item.number);
    }
    std::condition_variable& waiter = HandOn(index, item);
    lock.unlock();
    waiter.notify_one();
    if (failedNow) freed_.notify_one();  // the caller may be waiting for a buffer that will not come
    lock.lock();
  }
  stageDone_[index] = true;
  lock.unlock();
  // The next stage may be waiting on an empty queue; it must see stageDone_ to end.
  if (index + 1 < stages_.size()) arrived_[index + 1]->notify_one();
}
