#include "text/codecs.h"
#include "text/iconv_recode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace {

// What each UTF-16 unit reads as after a trip through GBK (encoded, then decoded), learnt from iconv
// one unit at a time, the first time the unit is met. A text meets few of the 65,536 units, and
// learning one takes two short conversions on converters kept open, so a short page pays far less
// than filling whole tables would cost, and a long one soon finds every unit it holds known.
class RoundTrips {
 public:
  // No unit reads as U+0000 after the trip, and none as U+FFFF, which GBK has no form of.
  static constexpr char16_t kUnknown = 0;
  static constexpr char16_t kSeveralUnits = 0xFFFF;

  // The unit `unit` (U+0080 to U+FFFF, no surrogate) reads as; kSeveralUnits when it reads as more
  // than one (none does), which TheLongWay then gives.
  char16_t Of(char16_t unit) {
    const char16_t known = trips_[unit].load(std::memory_order_relaxed);
    return known != kUnknown ? known : Learn(unit);
  }

  // Encoded by one converter and decoded by the other: '?' when GBK has no form. A form that does not
  // decode into one unit is decoded as the tables decode it. `out` has room for two; returns how many.
  size_t TheLongWay(char16_t unit, char16_t* out);

 private:
  // Every thread that learns a unit learns the same, so the order of the stores does not matter.
  char16_t Learn(char16_t unit) {
    char16_t units[2];
    const size_t count = TheLongWay(unit, units);
    const char16_t learnt = count == 1 ? units[0] : kSeveralUnits;
    trips_[unit].store(learnt, std::memory_order_relaxed);
    return learnt;
  }

  std::array<std::atomic<char16_t>, 0x10000> trips_{};
  std::mutex mutex_;
  bool opened_ = false;
  iconv_t encode_{};
  iconv_t decode_{};
};

size_t RoundTrips::TheLongWay(char16_t unit, char16_t* out) {
  std::lock_guard lock(mutex_);
  if (!opened_) {
    encode_ = iconv_open("GBK", "UTF-16LE");
    decode_ = iconv_open("UTF-16LE", "GBK");
    opened_ = true;
  }
  const iconv_t failed = reinterpret_cast<iconv_t>(-1);
  char gbk[8];
  size_t gbkSize = 0;
  const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  if (encode_ == failed || decode_ == failed || !text_detail::ConvertShortWhole(encode_, in, 2, gbk, gbkSize) ||
      gbkSize == 0) {
    out[0] = u'?';
    return 1;
  }
  char wide[8];
  size_t wideSize = 0;
  if (text_detail::ConvertShortWhole(decode_, gbk, gbkSize, wide, wideSize) && wideSize == 2) {
    out[0] = static_cast<char16_t>(static_cast<unsigned char>(wide[0]) | static_cast<unsigned char>(wide[1]) << 8);
    return 1;
  }
  size_t units = 0;
  text_detail::DecodeGbk(std::string_view(gbk, gbkSize), out, units, nullptr);
  return units;
}

// Made on first use and never destroyed: a worker may still convert while the program ends.
RoundTrips& Trips() {
  static auto* trips = new RoundTrips;
  return *trips;
}

// The length of the well-formed UTF-8 sequence of a character from U+0080 to U+FFFF at `at`, with its
// unit; 0 when there is none there (a byte of no valid sequence, or a character past U+FFFF).
inline size_t BmpSequence(const unsigned char* at, size_t left, char16_t* unit) {
  const unsigned char lead = at[0];
  if (lead >= 0xE0 && lead <= 0xEF) {  // most Chinese characters
    if (left < 3 || (at[1] & 0xC0) != 0x80 || (at[2] & 0xC0) != 0x80) return 0;
    const char16_t u = static_cast<char16_t>((lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
    if (u < 0x800 || (u >= 0xD800 && u < 0xE000)) return 0;  // overlong, or a surrogate
    *unit = u;
    return 3;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (left < 2 || (at[1] & 0xC0) != 0x80) return 0;
    *unit = static_cast<char16_t>((lead & 0x1F) << 6 | (at[1] & 0x3F));
    return 2;
  }
  return 0;
}

char* PutUtf8(char16_t u, char* out) {
  if (u < 0x80) {
    *out++ = static_cast<char>(u);
  } else if (u < 0x800) {
    *out++ = static_cast<char>(0xC0 | (u >> 6));
    *out++ = static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | (u >> 12));
    *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

// Where the ASCII run from `at` ends, eight bytes at a time: most pages are mostly ASCII.
size_t AsciiEnd(const unsigned char* p, size_t at, size_t size) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  for (; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, p + at, 8);
    if (word & kHighBits) break;
  }
  while (at < size && p[at] < 0x80) ++at;
  return at;
}

// Where a stretch of bytes that are neither ASCII nor a character up to U+FFFF ends. It ends before
// ASCII or a lead byte, never before a continuation byte, so no sequence the converter could read
// reaches across its end, and it converts alone as it does within the text.
size_t StretchEnd(const unsigned char* p, size_t at, size_t size) {
  char16_t unit;
  size_t end = at + 1;
  while (end < size && p[end] >= 0x80 && BmpSequence(p + end, size - end, &unit) == 0) ++end;
  return end;
}

// The output, written through a pointer into a buffer that grows when asked for room.
class Output {
 public:
  explicit Output(size_t guess) : buffer_(guess, '\0') {}
  // Room for `n` more bytes at the returned position; Advance() says how many were written.
  char* Room(size_t n) {
    if (used_ + n > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, used_ + n));
    return buffer_.data() + used_;
  }
  void Advance(char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }
  void Append(std::string_view bytes) {
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    Advance(at + bytes.size());
  }
  std::string Take() {
    buffer_.resize(used_);
    return std::move(buffer_);
  }

 private:
  std::string buffer_;
  size_t used_ = 0;
};

}  // namespace

RuntimeBytes Utf8HeldAsGbk(std::string_view utf8) {
  utf8 = utf8.substr(0, utf8.find('\0'));
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  RoundTrips& trips = Trips();
  Output out(size + 16);
  for (size_t i = 0; i < size;) {
    const size_t ascii = AsciiEnd(p, i, size);
    out.Append(utf8.substr(i, ascii - i));
    // A run of characters up to U+FFFF, each written as it reads after the trip (six bytes at most).
    constexpr size_t kRoom = 4096;
    char* at = out.Room(kRoom);
    char* limit = at + kRoom - 6;
    for (i = ascii; i < size;) {
      if (at > limit) {
        out.Advance(at);
        at = out.Room(kRoom);
        limit = at + kRoom - 6;
      }
      char16_t unit;
      const size_t width = BmpSequence(p + i, size - i, &unit);
      if (width == 0) break;
      const char16_t held = trips.Of(unit);
      if (held == unit) {
        // What GBK holds comes back as it was: its bytes copied one by one (a call for two or three
        // bytes would cost more than the copy).
        at[0] = static_cast<char>(p[i]);
        at[1] = static_cast<char>(p[i + 1]);
        if (width == 3) at[2] = static_cast<char>(p[i + 2]);
        at += width;
      } else if (held != RoundTrips::kSeveralUnits) {
        at = PutUtf8(held, at);
      } else {
        char16_t units[2];
        const size_t count = trips.TheLongWay(unit, units);
        for (size_t k = 0; k < count; ++k) at = PutUtf8(units[k], at);
      }
      i += width;
    }
    out.Advance(at);
    if (i == size || p[i] < 0x80) continue;
    // Invalid bytes and characters past U+FFFF are left to the converter, which says what is valid.
    const size_t end = StretchEnd(p, i, size);
    out.Append(GbkToUtf8(ConvertCharset(utf8.substr(i, end - i), "UTF-8", "GBK")));
    i = end;
  }
  return out.Take();
}
