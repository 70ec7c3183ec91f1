#include "text/codecs.h"
#include "text/gbk_utf8.h"
#include "text/iconv_recode.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <memory>

// GBK <-> UTF-16 by lookup tables. The tables are filled from iconv, character by character, so
// every conversion here gives exactly what the iconv loop gives, only without opening a converter per
// call: the regex object converts one group at a time, thousands of times per page.
//
// Filling all of them takes about 100,000 iconv calls, a noticeable share of the program's start-up,
// while a session touches few of them (ASCII needs none). So the tables come in pieces, each filled
// the first time a character in it is converted: a row of two-byte characters per lead byte, a page
// of 256 UTF-16 units for encoding. Pieces are published with atomics; two threads that fill the
// same piece at once fill it alike, and the one that loses the race throws its copy away.

namespace {

// Two-byte characters with one lead byte: [trail], 0 when the pair is not a character; and the
// lead byte on its own (0x80 is the euro sign), 0 when it is none.
struct DecodeRow {
  std::array<char16_t, 256> pairs{};
  char16_t single = 0;
};

// UTF-16 units (not surrogates) of one page -> GBK: 0 = no form, < 0x100 one byte, else lead << 8 | trail.
struct EncodePage {
  std::array<uint16_t, 256> codes{};
};

char16_t FirstUnit(const char* out) {
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

// An open converter for the time one piece is filled; an unusable one leaves the piece empty.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

std::unique_ptr<DecodeRow> FillRow(int lead) {
  auto row = std::make_unique<DecodeRow>();
  Converter decode("UTF-16LE", "GBK");
  if (!decode.ok()) return row;
  char out[8];
  size_t produced = 0;
  const char one = static_cast<char>(lead);
  if (text_detail::ConvertShortWhole(decode.get(), &one, 1, out, produced) && produced == 2)
    row->single = FirstUnit(out);
  for (int trail = 0; trail <= 0xFF; ++trail) {
    const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    if (text_detail::ConvertShortWhole(decode.get(), two, 2, out, produced) && produced == 2)
      row->pairs[trail] = FirstUnit(out);
  }
  return row;
}

std::unique_ptr<EncodePage> FillPage(int page) {
  auto filled = std::make_unique<EncodePage>();
  Converter encode("GBK", "UTF-16LE");
  if (!encode.ok()) return filled;
  char out[8];
  size_t produced = 0;
  for (int low = 0; low <= 0xFF; ++low) {
    const int unit = page << 8 | low;
    if (unit < 0x80 || (unit >= 0xD800 && unit < 0xE000)) continue;
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    if (!text_detail::ConvertShortWhole(encode.get(), in, 2, out, produced)) continue;
    if (produced == 1)
      filled->codes[low] = static_cast<unsigned char>(out[0]);
    else if (produced == 2)
      filled->codes[low] =
          static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
  }
  return filled;
}

// The piece in `slot` filled by `fill`, the first time it is asked for.
template <typename Piece, typename Fill>
[[gnu::noinline]] const Piece& FillPiece(std::atomic<const Piece*>& slot, Fill fill) {
  std::unique_ptr<Piece> filled = fill();
  const Piece* expected = nullptr;
  if (slot.compare_exchange_strong(expected, filled.get(), std::memory_order_acq_rel)) return *filled.release();
  return *expected;  // another thread was first
}

// The piece in `slot`, filled by `fill` the first time. Asked for at every character decoded, so the
// usual case (filled already) is kept inline.
template <typename Piece, typename Fill>
[[gnu::always_inline]] inline const Piece& PieceAt(std::atomic<const Piece*>& slot, Fill fill) {
  if (const Piece* piece = slot.load(std::memory_order_acquire)) return *piece;
  return FillPiece(slot, fill);
}

class GbkTables {
 public:
  GbkTables() = default;
  GbkTables(const GbkTables&) = delete;
  GbkTables& operator=(const GbkTables&) = delete;
  ~GbkTables() {
    for (auto& row : rows_) delete row.load();
    for (auto& page : pages_) delete page.load();
  }

  // `lead` is 0x80..0xFF.
  const DecodeRow& Row(unsigned char lead) {
    return PieceAt(rows_[lead - 0x80], [lead] { return FillRow(lead); });
  }
  uint16_t EncodeCode(char16_t unit) {
    const int page = unit >> 8;
    return PieceAt(pages_[page], [page] { return FillPage(page); }).codes[unit & 0xFF];
  }

 private:
  std::array<std::atomic<const DecodeRow*>, 128> rows_{};
  std::array<std::atomic<const EncodePage*>, 256> pages_{};
};

GbkTables& Tables() {
  static GbkTables tables;
  return tables;
}

// Decodes one character at `at`: its UTF-16 unit and how many bytes it took. A byte that starts no
// character becomes '?' and takes one byte, as in the iconv loop.
inline char16_t DecodeOne(GbkTables& t, std::string_view gbk, size_t at, size_t& width) {
  unsigned char b = static_cast<unsigned char>(gbk[at]);
  width = 1;
  if (b < 0x80) return b;
  const DecodeRow& row = t.Row(b);
  if (at + 1 < gbk.size()) {
    char16_t pair = row.pairs[static_cast<unsigned char>(gbk[at + 1])];
    if (pair != 0) {
      width = 2;
      return pair;
    }
  }
  char16_t single = row.single;
  return single != 0 ? single : u'?';
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

}  // namespace

namespace text_detail {

bool ConvertShortWhole(iconv_t cd, const char* input, size_t size, char* output, size_t& produced) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input);
  size_t inLeft = size;
  char* out = output;
  size_t outLeft = 8;
  size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
  if (rc == static_cast<size_t>(-1) || inLeft != 0) return false;
  rc = iconv(cd, nullptr, nullptr, &out, &outLeft);
  if (rc == static_cast<size_t>(-1)) return false;
  produced = 8 - outLeft;
  return true;
}

template <bool kOffsets>
size_t DecodeInto(GbkTables& t, std::string_view gbk, char16_t* out, std::vector<uint32_t>* offsets) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(gbk.data());
  const size_t size = gbk.size();
  size_t n = 0;
  size_t i = 0;
  while (i < size) {
    if constexpr (kOffsets) offsets->push_back(static_cast<uint32_t>(i));
    const unsigned char b = bytes[i];
    if (b < 0x80) {  // most of a page is ASCII
      out[n++] = b;
      ++i;
      continue;
    }
    size_t width = 1;
    out[n++] = DecodeOne(t, gbk, i, width);
    i += width;
  }
  if constexpr (kOffsets) offsets->push_back(static_cast<uint32_t>(size));
  return n;
}

void DecodeGbk(std::string_view gbk, char16_t* out, size_t& units, std::vector<uint32_t>* offsets) {
  GbkTables& t = Tables();
  units = offsets ? DecodeInto<true>(t, gbk, out, offsets) : DecodeInto<false>(t, gbk, out, nullptr);
}

void EncodeGbk(const char16_t* units, size_t count, std::string& out) {
  GbkTables& t = Tables();
  out.reserve(out.size() + count * 2);
  for (size_t i = 0; i < count; ++i) {
    char16_t u = units[i];
    if (u < 0x80) {
      out += static_cast<char>(u);
      continue;
    }
    if (IsHigh(u) || IsLow(u)) {
      // A surrogate pair is one character GBK cannot hold: one '?' for both units.
      if (IsHigh(u) && i + 1 < count && IsLow(units[i + 1])) ++i;
      out += '?';
      continue;
    }
    uint16_t code = t.EncodeCode(u);
    if (code == 0) {
      out += '?';
    } else if (code < 0x100) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    }
  }
}

bool GbkHasForm(char16_t unit) {
  if (unit < 0x80) return true;
  if (IsHigh(unit) || IsLow(unit)) return false;
  return Tables().EncodeCode(unit) != 0;
}

}  // namespace text_detail

void AppendGbkAsUtf8(std::string_view gbk, std::string* out) {
  GbkTables& t = Tables();
  const size_t start = out->size();
  // GBK's characters are all in the Basic Multilingual Plane: three bytes at most for each byte read.
  out->resize(start + gbk.size() * 3);
  char* to = out->data() + start;
  const auto* bytes = reinterpret_cast<const unsigned char*>(gbk.data());
  for (size_t i = 0; i < gbk.size();) {
    if (bytes[i] < 0x80) {  // most of a page is ASCII
      *to++ = static_cast<char>(bytes[i++]);
      continue;
    }
    size_t width = 1;
    const char16_t unit = DecodeOne(t, gbk, i, width);
    i += width;
    if (unit < 0x80) {
      *to++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
      *to++ = static_cast<char>(0xC0 | (unit >> 6));
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // Never half a surrogate pair: a table entry is the single UTF-16 unit of a whole character.
      *to++ = static_cast<char>(0xE0 | (unit >> 12));
      *to++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  out->resize(static_cast<size_t>(to - out->data()));
}
