#include "text/utf8_repair.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool InRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// Length of the valid sequence starting at p[0]; 0 when it is invalid; -1 when the bytes that are
// there could still begin a valid sequence but more are needed.
int SequenceLength(const unsigned char* p, size_t available) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;   // overlong
    if (lead == 0xED) secondHigh = 0x9F;  // surrogates
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;   // overlong
    if (lead == 0xF4) secondHigh = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    if (static_cast<size_t>(k) >= available) return -1;
    const bool ok = k == 1 ? InRange(p[k], secondLow, secondHigh) : InRange(p[k], 0x80, 0xBF);
    if (!ok) return 0;
  }
  return length;
}

// Bytes from `from` on that are plain ASCII, eight at a time where possible.
size_t AsciiRun(const unsigned char* p, size_t from, size_t size) {
  size_t i = from;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < size && p[i] < 0x80) ++i;
  return i;
}

}  // namespace

size_t AppendRepairedUtf8(std::string_view in, bool last, std::string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t size = in.size();
  size_t good = 0;  // start of the run of valid bytes not yet copied
  size_t i = 0;
  while (i < size) {
    i = AsciiRun(p, i, size);
    if (i >= size) break;
    const int length = SequenceLength(p + i, size - i);
    if (length > 0) {
      i += static_cast<size_t>(length);
      continue;
    }
    out->append(in.data() + good, i - good);
    if (length < 0 && !last) return i;  // cut off: wait for the rest
    out->append(kReplacement);
    good = ++i;
  }
  out->append(in.data() + good, size - good);
  return size;
}
