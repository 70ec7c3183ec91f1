#pragma once

#include "objects/strict_json_format.h"

#include <cstddef>
#include <cstring>
#include <memory>

// The writing pass's output: bytes gathered into one buffer and handed on in pieces of
// kJsonPieceSize, so the memory held is the buffer's whatever is written. Once the receiver refuses
// a piece nothing more is handed on.
class JsonPieceBuffer {
 public:
  explicit JsonPieceBuffer(const JsonWriteFunction& write) : write_(write), data_(new char[kJsonPieceSize]) {}

  bool stopped() const { return stopped_; }

  void Put(char c) {
    if (size_ == kJsonPieceSize) Flush();
    data_[size_++] = c;
  }
  void Put(const char* bytes, std::size_t n) {
    if (n <= kJsonPieceSize - size_) {
      std::memcpy(data_.get() + size_, bytes, n);
      size_ += n;
    } else {
      PutInPieces(bytes, n);
    }
  }
  void PutBlanks(std::size_t n) {
    if (n <= kJsonPieceSize - size_) {
      std::memset(data_.get() + size_, ' ', n);
      size_ += n;
    } else {
      PutBlanksInPieces(n);
    }
  }
  // Room for `n` bytes (at most a few dozen) in one run; Commit then says how many were written.
  char* Room(std::size_t n) {
    if (kJsonPieceSize - size_ < n) Flush();
    return data_.get() + size_;
  }
  void Commit(std::size_t n) { size_ += n; }

  void Flush() {
    if (size_ > 0 && !stopped_) stopped_ = !write_(std::string_view(data_.get(), size_));
    size_ = 0;
  }

 private:
  void PutInPieces(const char* bytes, std::size_t n);
  void PutBlanksInPieces(std::size_t n);

  const JsonWriteFunction& write_;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  bool stopped_ = false;
};
