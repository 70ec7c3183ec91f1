#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Moves a few fixed-size buffers through a chain of stages: the caller fills a buffer and submits
// it, then each stage works on it in turn, each stage on a thread of its own, so reading, enciphering
// and writing run at the same time on different cores. Buffers reach every stage in submission
// order. Memory is the buffers, whatever the amount of data. Buffers are large and every thread waits
// on a signal of its own, so a gigabyte costs a few thousand hand-offs, not tens of thousands of
// wake-ups.
class Conveyor {
 public:
  // Works on the filled part of a buffer (in place); false stops the conveyor: that buffer and every
  // later one pass the remaining stages untouched, while earlier buffers still pass every stage.
  using Stage = std::function<bool(char* data, std::size_t size)>;

  explicit Conveyor(std::vector<Stage> stages, std::size_t bufferSize = 1 << 20, int buffers = 6);
  ~Conveyor();  // Finish()
  Conveyor(const Conveyor&) = delete;
  Conveyor& operator=(const Conveyor&) = delete;

  std::size_t bufferSize() const { return bufferSize_; }

  // A free buffer of bufferSize() bytes to fill; waits while every buffer is on its way. Null once a
  // stage failed.
  char* Acquire();
  // Sends an acquired buffer down the chain with its first `size` bytes filled.
  void Submit(char* buffer, std::size_t size);
  // Gives back an acquired buffer unused.
  void Release(char* buffer);
  // Copies bytes of any length into buffers and submits them; false once a stage failed.
  bool Put(const char* data, std::size_t size);

  // Waits until every submitted buffer has passed every stage; false when a stage failed.
  bool Finish();
  bool failed() const;

 private:
  struct Item {
    char* data;
    std::size_t size;
    std::uint64_t number;  // submission order
  };
  void RunStage(std::size_t index);
  // Puts a buffer that passed stage `index` before the next stage or back on the free list; returns
  // the signal of whoever waits for it. Under the lock.
  std::condition_variable& HandOn(std::size_t index, Item item);

  std::vector<Stage> stages_;
  std::size_t bufferSize_;
  std::vector<std::unique_ptr<char[]>> storage_;
  std::vector<char*> free_;
  std::vector<std::deque<Item>> queues_;  // queues_[k] waits for stage k
  std::vector<bool> stageDone_;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;                                  // a buffer came free, or a stage failed
  std::vector<std::unique_ptr<std::condition_variable>> arrived_;  // arrived_[k]: work or the end for stage k
  bool closed_ = false;
  bool failed_ = false;
  std::uint64_t submitted_ = 0;
  // Buffers from this one on pass untouched: a stage failed on it. Those before it still go through
  // every stage, so what they carry is never lost.
  std::uint64_t failedFrom_ = UINT64_MAX;
};
