#include "backup/rc4.h"

#include <bit>
#include <cstring>

Rc4::Rc4(std::string_view key) {
  static constexpr char kZero = 0;
  if (key.empty()) key = std::string_view(&kZero, 1);
  for (std::uint32_t n = 0; n < 256; ++n) state_[n] = n;
  std::uint32_t j = 0;
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t k = static_cast<unsigned char>(key[n % key.size()]);
    j = (j + state_[n] + k) & 0xFF;
    std::uint32_t t = state_[n];
    state_[n] = state_[j];
    state_[j] = t;
  }
}

void Rc4::Apply(char* data, std::size_t size) {
  std::uint32_t* s = state_;
  std::uint32_t i = i_;
  std::uint32_t j = j_;
  auto next = [&]() -> std::uint64_t {
    i = (i + 1) & 0xFF;
    std::uint32_t si = s[i];
    j = (j + si) & 0xFF;
    std::uint32_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    return s[(si + sj) & 0xFF];
  };
  std::size_t n = 0;
  // Eight keystream bytes gathered into one word and XORed at once.
  for (; n + 8 <= size; n += 8) {
    std::uint64_t k = next();
    k |= next() << 8;
    k |= next() << 16;
    k |= next() << 24;
    k |= next() << 32;
    k |= next() << 40;
    k |= next() << 48;
    k |= next() << 56;
    std::uint64_t word;
    std::memcpy(&word, data + n, 8);
    if constexpr (std::endian::native == std::endian::big) k = __builtin_bswap64(k);
    word ^= k;
    std::memcpy(data + n, &word, 8);
  }
  for (; n < size; ++n) data[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ next());
  i_ = i;
  j_ = j;
}

RuntimeBytes Rc4Transform(std::string_view data, std::string_view key) {
  RuntimeBytes out(data);
  Rc4 cipher(key);
  cipher.Apply(out.data(), out.size());
  return out;
}
