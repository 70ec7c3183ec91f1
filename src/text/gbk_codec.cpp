#include "text/codecs.h"
#include "text/iconv_recode.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace text_detail {

// iconv without //IGNORE: it reports EILSEQ and we step over the bad input ourselves, writing '?'.
// How many input bytes one bad character spans, given the bytes from it to the end of the input.
size_t OneByte(const char*, size_t) { return 1; }

// A UTF-16LE surrogate pair is one character: one '?' for the pair, not two.
size_t Utf16Character(const char* at, size_t left) {
  if (left >= 4) {
    auto unit = [](const char* p) {
      return static_cast<unsigned>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    };
    if (unit(at) >= 0xD800 && unit(at) < 0xDC00 && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) return 4;
  }
  return 2;
}

// A whole UTF-8 sequence when it is well-formed (its character has no form in the target), else one byte.
size_t Utf8Character(const char* at, size_t left) {
  unsigned char lead = static_cast<unsigned char>(at[0]);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > left) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) return 1;
  return length;
}

std::string Recode(const char* from, const char* to, std::string_view input, BadCharacterWidth width,
                   std::string_view replacement) {
  std::string out;
  if (input.empty()) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.resize(input.size() * 4 + 16);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = out.size() - outLeft;
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ (cannot convert / invalid) or EINVAL (truncated at the end): replace one unit and go on.
    if (outLeft < replacement.size()) {
      size_t used = out.size() - outLeft;
      out.resize(out.size() * 2 + replacement.size());
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    for (char c : replacement) *dst++ = c;
    outLeft -= replacement.size();
    size_t step = std::min(width(in, inLeft), inLeft);
    in += step;
    inLeft -= step;
  }
  out.resize(out.size() - outLeft);
  iconv_close(cd);
  return out;
}

}  // namespace text_detail

using namespace text_detail;

namespace {

std::string_view UpToZero(std::string_view s) {
  size_t zero = s.find('\0');
  return zero == std::string_view::npos ? s : s.substr(0, zero);
}

std::string_view UpToZeroUnit(std::string_view s) {
  size_t n = s.size() / 2 * 2;
  for (size_t i = 0; i < n; i += 2)
    if (s[i] == 0 && s[i + 1] == 0) return s.substr(0, i);
  return s.substr(0, n);
}

}  // namespace

RuntimeBytes GbkToUtf16(std::string_view gbk) {
  gbk = UpToZero(gbk);
  if (gbk.empty()) return {};
  std::u16string units(gbk.size(), u'\0');
  size_t count = 0;
  DecodeGbk(gbk, units.data(), count, nullptr);
  std::string out;
  out.reserve(count * 2 + 2);
  for (size_t i = 0; i < count; ++i) {
    out += static_cast<char>(units[i] & 0xFF);
    out += static_cast<char>(units[i] >> 8);
  }
  out.append(2, '\0');
  return out;
}

RuntimeText Utf16ToGbk(std::string_view utf16le) {
  utf16le = UpToZeroUnit(utf16le);
  std::u16string units(utf16le.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16le[2 * i]) |
                                     (static_cast<unsigned char>(utf16le[2 * i + 1]) << 8));
  std::string out;
  EncodeGbk(units.data(), units.size(), out);
  return out;
}

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// ASCII is the same in both: no converter is opened for it (opening the first one loads the
// converter's module, a cost a command line printing ASCII would pay on every run).
RuntimeBytes GbkToUtf8(std::string_view gbk) {
  gbk = UpToZero(gbk);
  return IsAscii(gbk) ? RuntimeBytes(gbk) : Recode("GBK", "UTF-8", gbk, OneByte, "?");
}

RuntimeText Utf8ToGbk(std::string_view utf8) {
  utf8 = UpToZero(utf8);
  return IsAscii(utf8) ? RuntimeText(utf8) : Recode("UTF-8", "GBK", utf8, Utf8Character, "?");
}
