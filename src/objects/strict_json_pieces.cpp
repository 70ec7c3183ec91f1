#include "objects/strict_json_pieces.h"

#include <algorithm>

// A long string or a deep indent (a million levels, four blanks each, is 4 MB a line) goes out in
// pieces like everything else; once the receiver refuses one the rest is dropped.
void JsonPieceBuffer::PutInPieces(const char* bytes, std::size_t n) {
  while (n > 0 && !stopped_) {
    if (size_ == kJsonPieceSize) Flush();
    const std::size_t part = std::min(n, kJsonPieceSize - size_);
    std::memcpy(data_.get() + size_, bytes, part);
    size_ += part;
    bytes += part;
    n -= part;
  }
}

void JsonPieceBuffer::PutBlanksInPieces(std::size_t n) {
  while (n > 0 && !stopped_) {
    if (size_ == kJsonPieceSize) Flush();
    const std::size_t part = std::min(n, kJsonPieceSize - size_);
    std::memset(data_.get() + size_, ' ', part);
    size_ += part;
    n -= part;
  }
}
