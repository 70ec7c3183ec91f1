#include "backup/rc4.h"

#include "backup/library_rc4.h"

#include <cstring>

Rc4::Rc4(std::string_view key, Engine engine) {
  static constexpr char kZero = 0;
  if (key.empty()) key = std::string_view(&kZero, 1);
  // Only the first 256 key bytes ever reach the key schedule.
  if (engine == Engine::kFastest) library_ = LibraryRc4::Create(key.substr(0, 256));
  if (library_) return;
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

Rc4::~Rc4() = default;

void Rc4::Apply(const char* in, char* out, std::size_t size) {
  const auto* from = reinterpret_cast<const unsigned char*>(in);
  auto* to = reinterpret_cast<unsigned char*>(out);
  if (library_)
    library_->Apply(from, to, size);
  else
    ApplyOwnLoop(from, to, size);
}

void Rc4::ApplyOwnLoop(const unsigned char* in, unsigned char* out, std::size_t size) {
  std::uint32_t* s = state_;
  std::uint32_t i = i_;
  std::uint32_t j = j_;
  // One keystream byte per step; four steps per round keep the loop overhead out of the way (this
  // form runs faster than gathering the keystream into words first).
  auto step = [&](std::size_t at) {
    i = (i + 1) & 0xFF;
    std::uint32_t si = s[i];
    j = (j + si) & 0xFF;
    std::uint32_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    out[at] = in[at] ^ static_cast<unsigned char>(s[(si + sj) & 0xFF]);
  };
  std::size_t n = 0;
  for (; n + 4 <= size; n += 4) {
    step(n);
    step(n + 1);
    step(n + 2);
    step(n + 3);
  }
  for (; n < size; ++n) step(n);
  i_ = i;
  j_ = j;
}

RuntimeBytes Rc4Transform(std::string_view data, std::string_view key) {
  RuntimeBytes out(data);
  Rc4 cipher(key);
  cipher.Apply(out.data(), out.size());
  return out;
}
