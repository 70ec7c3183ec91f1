#include "text/codecs.h"
#include "text/iconv_recode.h"

#include <algorithm>
#include <cctype>
#include <string>

using namespace text_detail;

namespace {

bool IsUnreserved(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c == '-' || c == '.' || c == '_' || c == '\'' || c == '(' || c == ')' || c == '*';
}

std::string Lower(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Charset names as answer pages and callers write them, made into names iconv knows.
std::string IconvName(std::string_view name, std::string_view fallback) {
  size_t first = name.find_first_not_of(" \t\r\n\"'");
  size_t last = name.find_last_not_of(" \t\r\n\"'");
  name = first == std::string_view::npos ? std::string_view() : name.substr(first, last - first + 1);
  if (name.empty()) return std::string(fallback);
  const std::string lower = Lower(name);
  // Pages labelled gb2312 routinely hold GBK characters; "unicode" is the stream object's UTF-16LE.
  if (lower == "gb2312" || lower == "x-gbk" || lower == "cp936" || lower == "gbk" || lower == "x-cp936") return "GBK";
  if (lower == "unicode" || lower == "utf-16") return "UTF-16LE";
  if (lower == "unicodefffe") return "UTF-16BE";
  return std::string(name);
}

// The size of one code unit of a charset, so a bad unit is stepped over whole.
BadCharacterWidth UnitWidth(const std::string& iconvName) {
  const std::string lower = Lower(iconvName);
  if (lower.find("32") != std::string::npos && (lower.rfind("utf", 0) == 0 || lower.rfind("ucs", 0) == 0))
    return [](const char*, size_t) -> size_t { return 4; };
  if (lower.rfind("ucs-4", 0) == 0 || lower.rfind("ucs4", 0) == 0)
    return [](const char*, size_t) -> size_t { return 4; };
  if (lower.find("16") != std::string::npos && (lower.rfind("utf", 0) == 0 || lower.rfind("ucs", 0) == 0))
    return [](const char*, size_t) -> size_t { return 2; };
  if (lower.rfind("ucs-2", 0) == 0 || lower.rfind("ucs2", 0) == 0)
    return [](const char*, size_t) -> size_t { return 2; };
  return OneByte;
}

}  // namespace

RuntimeText UrlEncode(std::string_view text, bool keepUnreserved, bool asUtf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string utf8;
  if (asUtf8) {
    utf8 = GbkToUtf8(text);
    text = utf8;
  }
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0) continue;
    if (keepUnreserved && IsUnreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

RuntimeText Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t left = bytes.size() - i;
  if (left > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

RuntimeBytes ConvertCharset(std::string_view bytes, std::string_view from, std::string_view to, int skip) {
  const std::string fromName = IconvName(from, "UTF-8");
  const std::string toName = IconvName(to, "GBK");
  // Decode and encode in two steps, so that a byte that is not valid in the source and a character the
  // target cannot hold are each told apart and replaced by one '?'.
  constexpr std::string_view kWideQuestion("?\0\0\0", 4);
  // A byte order mark in front is not part of the text.
  const std::string fromLower = Lower(fromName);
  if ((fromLower == "utf-8" || fromLower == "utf8") && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if ((fromLower == "utf-16le" || fromLower == "utf16le") && bytes.substr(0, 2) == "\xFF\xFE") bytes.remove_prefix(2);
  std::string wide = Recode(fromName.c_str(), "UTF-32LE", bytes, UnitWidth(fromName), kWideQuestion);
  // The target's own question mark (two bytes in UTF-16, none where it has no form).
  std::string question = Recode(
      "UTF-32LE", toName.c_str(), kWideQuestion, [](const char*, size_t) -> size_t { return 4; }, "");
  std::string out = Recode(
      "UTF-32LE", toName.c_str(), wide, [](const char*, size_t) -> size_t { return 4; }, question);
  if (skip > 0) out.erase(0, std::min(out.size(), static_cast<size_t>(skip)));
  return out;
}
