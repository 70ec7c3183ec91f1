#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

// The pieces of a note's text on their way from the thread that decodes them to the editor. The
// decoding thread waits while the pieces not yet taken hold `maxWaitingUnits` UTF-16 units or more, so
// the text is never held twice over (decoded here and in the editor) however slowly the editor takes
// it. Safe to use from both threads at once.
class NotePieceQueue {
 public:
  struct Piece {
    QString text;
    std::uint64_t bytesEnd = 0;  // the file's bytes up to the end of this piece
  };

  explicit NotePieceQueue(qsizetype maxWaitingUnits);

  // Decoding side. The size of the file the pieces come from, for percentTaken.
  void SetFileBytes(std::uint64_t bytes);
  // Nothing more is wanted: the decoding thread may stop.
  bool cancelled() const;
  // Waits while the queue is full; true when the queue was empty (the taker may be waiting for this
  // piece), nullopt when the queue was cancelled.
  std::optional<bool> Push(Piece piece);
  // No more pieces will come.
  void Close();

  // Taking side. The next piece, nullopt when none is waiting now.
  std::optional<Piece> Take();
  // Closed and every piece taken.
  bool drained() const;
  // Wakes a decoding thread that waits and refuses every further piece.
  void Cancel();
  // The share of the file's bytes in the pieces taken so far, in percent (0 while the size is unknown).
  int percentTaken() const;

 private:
  std::uint64_t fileBytes_ = 0;
  const qsizetype maxWaitingUnits_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::deque<Piece> pieces_;
  qsizetype waitingUnits_ = 0;
  std::uint64_t bytesTaken_ = 0;
  bool closed_ = false;
  bool cancelled_ = false;
};
