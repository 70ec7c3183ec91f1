/*
 * Hands decoded pieces from the decoding thread to the taking side, with one mutex guarding all
 * state. Push blocks on room_ until fewer than the limit's units are waiting or Cancel is called.
 * The check counts only units already waiting, so a single piece can exceed the limit. Take never
 * blocks and wakes one waiting pusher after removing a piece.
 */
#include "notes/note_piece_queue.h"

#include <algorithm>
#include <utility>

// Clamped to at least 1 so that Push always admits a piece into an empty queue.
NotePieceQueue::NotePieceQueue(qsizetype maxWaitingUnits) : maxWaitingUnits_(std::max<qsizetype>(1, maxWaitingUnits)) {}

void NotePieceQueue::SetFileBytes(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  fileBytes_ = bytes;
}

bool NotePieceQueue::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

std::optional<bool> NotePieceQueue::Push(Piece piece) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return cancelled_ || waitingUnits_ < maxWaitingUnits_; });
  if (cancelled_) return std::nullopt;
  const bool wasEmpty = pieces_.empty();
  waitingUnits_ += piece.text.size();
  pieces_.push_back(std::move(piece));
  return wasEmpty;
}

void NotePieceQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

std::optional<NotePieceQueue::Piece> NotePieceQueue::Take() {
  std::optional<Piece> piece;
  {
    std::lock_guard lock(mutex_);
    if (pieces_.empty()) return std::nullopt;
    piece = std::move(pieces_.front());
    pieces_.pop_front();
    waitingUnits_ -= piece->text.size();
    bytesTaken_ = piece->bytesEnd;
  }
  room_.notify_one();
  return piece;
}

bool NotePieceQueue::drained() const {
  std::lock_guard lock(mutex_);
  return closed_ && pieces_.empty();
}

void NotePieceQueue::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    pieces_.clear();
    waitingUnits_ = 0;
  }
  room_.notify_all();
}

int NotePieceQueue::percentTaken() const {
  std::lock_guard lock(mutex_);
  if (fileBytes_ == 0) return 0;
  // For example, 3000 bytes taken of 12000 gives 25; the result is capped at 100.
  return static_cast<int>(std::min<std::uint64_t>(100, bytesTaken_ * 100 / fileBytes_));
}
