#include "http/text/codecs.h"
#include "http/text/iconv_recode.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>

// GBK <-> UTF-16 by lookup tables. The tables are filled once from iconv, character by character, so
// every conversion here gives exactly what the iconv loop gives, only without opening a converter per
// call: the regex object converts one group at a time, thousands of times per page.

namespace {

struct GbkTables {
  // Two-byte characters: [lead - 0x80][trail], 0 when the pair is not a character.
  std::array<std::array<char16_t, 256>, 128> pairs{};
  // Bytes 0x80..0xFF that are characters on their own (0x80 is the euro sign), else 0.
  std::array<char16_t, 128> singles{};
  // UTF-16 unit (not a surrogate) -> GBK: 0 = no form, < 0x100 one byte, else lead << 8 | trail.
  std::array<uint16_t, 65536> encode{};
};

// Converts a whole short input; true with the output when iconv took all of it without complaint.
bool ConvertAll(iconv_t cd, const char* input, size_t size, char* output, size_t& produced) {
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

std::unique_ptr<GbkTables> BuildTables() {
  auto tables = std::make_unique<GbkTables>();
  iconv_t decode = iconv_open("UTF-16LE", "GBK");
  iconv_t encode = iconv_open("GBK", "UTF-16LE");
  if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) return tables;
  char out[8];
  size_t produced = 0;
  auto unitAt = [&](int i) {
    return static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                 (static_cast<unsigned char>(out[2 * i + 1]) << 8));
  };
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    char one = static_cast<char>(lead);
    if (ConvertAll(decode, &one, 1, out, produced) && produced == 2) tables->singles[lead - 0x80] = unitAt(0);
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (ConvertAll(decode, two, 2, out, produced) && produced == 2) tables->pairs[lead - 0x80][trail] = unitAt(0);
    }
  }
  for (int unit = 0x80; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit < 0xE000) continue;
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    if (!ConvertAll(encode, in, 2, out, produced)) continue;
    if (produced == 1)
      tables->encode[unit] = static_cast<unsigned char>(out[0]);
    else if (produced == 2)
      tables->encode[unit] = static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                    static_cast<unsigned char>(out[1]));
  }
  iconv_close(decode);
  iconv_close(encode);
  return tables;
}

const GbkTables& Tables() {
  static const std::unique_ptr<GbkTables> tables = BuildTables();
  return *tables;
}

// Decodes one character at `at`: its UTF-16 unit and how many bytes it took. A byte that starts no
// character becomes '?' and takes one byte, as in the iconv loop.
inline char16_t DecodeOne(const GbkTables& t, std::string_view gbk, size_t at, size_t& width) {
  unsigned char b = static_cast<unsigned char>(gbk[at]);
  width = 1;
  if (b < 0x80) return b;
  if (at + 1 < gbk.size()) {
    char16_t pair = t.pairs[b - 0x80][static_cast<unsigned char>(gbk[at + 1])];
    if (pair != 0) {
      width = 2;
      return pair;
    }
  }
  char16_t single = t.singles[b - 0x80];
  return single != 0 ? single : u'?';
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

}  // namespace

namespace text_detail {

template <bool kOffsets>
size_t DecodeInto(const GbkTables& t, std::string_view gbk, char16_t* out, std::vector<uint32_t>* offsets) {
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
  const GbkTables& t = Tables();
  units = offsets ? DecodeInto<true>(t, gbk, out, offsets) : DecodeInto<false>(t, gbk, out, nullptr);
}

void EncodeGbk(const char16_t* units, size_t count, std::string& out) {
  const GbkTables& t = Tables();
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
    uint16_t code = t.encode[u];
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
  return Tables().encode[unit] != 0;
}

}  // namespace text_detail

QString GbkToQString(std::string_view gbk, std::vector<uint32_t>* unitOffsets) {
  QString out(static_cast<qsizetype>(gbk.size()), Qt::Uninitialized);
  size_t units = 0;
  if (unitOffsets) {
    unitOffsets->clear();
    unitOffsets->reserve(gbk.size() + 1);
  }
  text_detail::DecodeGbk(gbk, reinterpret_cast<char16_t*>(out.data()), units, unitOffsets);
  out.truncate(static_cast<qsizetype>(units));
  return out;
}

RuntimeText QStringToGbk(QStringView text) {
  std::string out;
  text_detail::EncodeGbk(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()), out);
  return out;
}
