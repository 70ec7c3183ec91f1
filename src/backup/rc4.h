#pragma once

#include "text/runtime_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class LibraryRc4;

// The RC4 stream cipher: key scheduling over the key's bytes, then every byte is XORed with the
// keystream from its first byte on (nothing discarded, no initialisation vector). Enciphering and
// deciphering are the same operation. One object carries the keystream position, so a long stream can
// be processed in pieces of any size and gives the same bytes as one call over the whole.
// The keystream comes from the system's crypto library when it has RC4 (faster), else from the loop
// here; both give the same bytes.
class Rc4 {
 public:
  enum class Engine { kFastest, kOwnLoop };

  // An empty key is treated as the single byte 0 (RC4 itself needs at least one key byte).
  explicit Rc4(std::string_view key, Engine engine = Engine::kFastest);
  ~Rc4();
  Rc4(const Rc4&) = delete;
  Rc4& operator=(const Rc4&) = delete;

  void Apply(char* data, std::size_t size) { Apply(data, data, size); }
  void Apply(unsigned char* data, std::size_t size) { Apply(reinterpret_cast<char*>(data), size); }
  // The same from `in` into `out` (the same place, or not overlapping at all): reading a backup
  // straight from where it lies saves copying it into a buffer first.
  void Apply(const char* in, char* out, std::size_t size);

  // True when the crypto library does the work.
  bool usesLibrary() const { return library_ != nullptr; }

 private:
  void ApplyOwnLoop(const unsigned char* in, unsigned char* out, std::size_t size);

  std::unique_ptr<LibraryRc4> library_;
  // Wider cells than bytes: the table lookups avoid partial-register stalls and run faster.
  std::uint32_t state_[256];
  std::uint32_t i_ = 0;
  std::uint32_t j_ = 0;
};

// The whole buffer through a fresh cipher under `key`.
RuntimeBytes Rc4Transform(std::string_view data, std::string_view key);
