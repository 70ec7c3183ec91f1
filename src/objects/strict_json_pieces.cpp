#include "objects/strict_json_pieces.h"

#include <algorithm>
#include <cstring>

JsonPieceOutput::JsonPieceOutput(const JsonWriteFunction& write)
    : write_(write), data_(new char[kJsonPieceSize]), end_(data_.get() + kJsonPieceSize), limit_(end_ - kSlack) {}

char* JsonPieceOutput::Flush(char* at) {
  char* const start = data_.get();
  if (at > start && !stopped_) stopped_ = !write_(std::string_view(start, static_cast<std::size_t>(at - start)));
  return start;
}

// A long string or a deep indent (a million levels, four blanks each, is 4 MB a line) goes out in
// pieces like everything else; once the receiver refuses one the rest is dropped.
char* JsonPieceOutput::Put(char* at, const char* bytes, std::size_t n) {
  while (n > 0 && !stopped_) {
    if (at == end_) at = Flush(at);
    const std::size_t part = std::min(n, static_cast<std::size_t>(end_ - at));
    std::memcpy(at, bytes, part);
    at += part;
    bytes += part;
    n -= part;
  }
  return at;
}

char* JsonPieceOutput::PutBlanks(char* at, std::size_t n) {
  while (n > 0 && !stopped_) {
    if (at == end_) at = Flush(at);
    const std::size_t part = std::min(n, static_cast<std::size_t>(end_ - at));
    std::memset(at, ' ', part);
    at += part;
    n -= part;
  }
  return at;
}
