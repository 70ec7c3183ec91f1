#pragma once

#include "objects/strict_json_format.h"

#include <cstddef>
#include <memory>

// The writing pass's output: bytes gathered into one buffer and handed on in pieces of at most
// kJsonPieceSize, so the memory held is the buffer's whatever is written. Once the receiver refuses
// a piece nothing more is handed on.
//
// The writer keeps its own cursor (a local, so it stays in a register) and asks for room before
// each short write: Room gives a cursor with at least kSlack bytes free behind it, which short
// writes may fill without a check, even past what they keep (a fixed-size copy is cheaper than one
// of the exact length).
class JsonPieceOutput {
 public:
  static constexpr std::size_t kSlack = 256;

  explicit JsonPieceOutput(const JsonWriteFunction& write);

  char* Start() { return data_.get(); }
  bool stopped() const { return stopped_; }

  char* Room(char* at) { return at > limit_ ? Flush(at) : at; }
  // Hands on what is before `at`; gives the cursor for what follows.
  char* Flush(char* at);
  // Any number of bytes, in as many pieces as they fill.
  char* Put(char* at, const char* bytes, std::size_t n);
  char* PutBlanks(char* at, std::size_t n);

 private:
  const JsonWriteFunction& write_;
  std::unique_ptr<char[]> data_;
  char* const end_;
  char* const limit_;
  bool stopped_ = false;
};
