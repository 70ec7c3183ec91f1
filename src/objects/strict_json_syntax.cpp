#include "objects/strict_json_syntax.h"

#include <cstring>

std::size_t Utf8SequenceLength(const char* p, const char* end) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  auto cont = [&](std::size_t k) { return p + k < end && (static_cast<unsigned char>(p[k]) & 0xc0) == 0x80; };
  const auto b1 = p + 1 < end ? static_cast<unsigned char>(p[1]) : 0;
  // Lead bytes 0xc0 and 0xc1 could only start overlong two-byte forms, so the range starts at
  // 0xc2; 0xf5 and up fall through to 0.
  if (b0 >= 0xc2 && b0 <= 0xdf) return cont(1) ? 2 : 0;
  if (b0 >= 0xe0 && b0 <= 0xef) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xe0 && b1 < 0xa0) return 0;   // overlong
    if (b0 == 0xed && b1 >= 0xa0) return 0;  // a surrogate
    return 3;
  }
  if (b0 >= 0xf0 && b0 <= 0xf4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b0 == 0xf0 && b1 < 0x90) return 0;   // overlong
    if (b0 == 0xf4 && b1 >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

std::int32_t JsonHex4(const char* p, const char* end) {
  if (end - p < 4) return -1;
  std::int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    // For "00e9" the value goes 0, 0, 14, then 14*16+9 = 233.
    value = value * 16 + digit;
  }
  return value;
}

std::size_t WriteUtf8(std::uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    // For U+00E9: 0xc0|3 gives 0xc3 and 0x80|0x29 gives 0xa9.
    out[0] = static_cast<char>(0xc0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3f));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xe0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out[2] = static_cast<char>(0x80 | (cp & 0x3f));
    return 3;
  }
  out[0] = static_cast<char>(0xf0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
  out[3] = static_cast<char>(0x80 | (cp & 0x3f));
  return 4;
}

void DecodeJsonStringBody(std::string_view body, std::string& out) {
  out.clear();
  const char* p = body.data();
  const char* end = p + body.size();
  while (p < end) {
    const char* backslash = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
    if (!backslash) {
      out.append(p, end);
      break;
    }
    out.append(p, backslash);
    p = backslash + 1;
    // No check that a byte follows the backslash, because a checked body never ends in one.
    const char kind = *p++;
    switch (kind) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto cp = static_cast<std::uint32_t>(JsonHex4(p, end));
        p += 4;
        if (cp >= 0xd800 && cp <= 0xdbff) {  // the checking pass made sure the low half follows
          const auto low = static_cast<std::uint32_t>(JsonHex4(p + 2, end));
          cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
          p += 6;
        }
        char utf8[4];
        out.append(utf8, WriteUtf8(cp, utf8));
        break;
      }
      default:
        out += kind;
        break;  // '"', '\\', '/'
    }
  }
}

bool JsonArrayIndexOf(std::string_view name, std::uint32_t* index) {
  // At most ten digits keep the value well within 64 bits, and a leading zero makes the name
  // non-canonical.
  if (name.empty() || name.size() > 10 || !IsJsonDigit(name[0]) || (name[0] == '0' && name.size() > 1)) return false;
  std::uint64_t value = 0;
  for (char c : name) {
    if (!IsJsonDigit(c)) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // 4294967295 (2^32 - 1) is refused, while 4294967294 is accepted.
  if (value >= 0xffffffffull) return false;
  *index = static_cast<std::uint32_t>(value);
  return true;
}
