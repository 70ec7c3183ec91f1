#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// RC4 from the system's crypto library (libcrypto 3 with its "legacy" provider), whose hand-tuned
// loop runs about a quarter faster than a portable one. The library is loaded the first time it is
// asked for, not when the program starts, and the provider lives in a library context of its own so
// the TLS of requests keeps its defaults. Rc4 falls back to its own loop when this is unavailable.
class LibraryRc4 {
 public:
  // A cipher keyed with `key` (1 to 256 bytes), or null when the library, its legacy provider or its
  // RC4 cannot be had.
  static std::unique_ptr<LibraryRc4> Create(std::string_view key);
  ~LibraryRc4();
  LibraryRc4(const LibraryRc4&) = delete;
  LibraryRc4& operator=(const LibraryRc4&) = delete;

  // XORs the keystream into the bytes of `in` and puts them at `out` (the same place, or not
  // overlapping), continuing where the last call stopped.
  void Apply(const unsigned char* in, unsigned char* out, std::size_t size);

 private:
  explicit LibraryRc4(void* context) : context_(context) {}
  void* context_;  // EVP_CIPHER_CTX
};
