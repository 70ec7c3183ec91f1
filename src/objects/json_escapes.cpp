/*
 * Writes single JSON escapes and quotes UTF-8 text with them, decoding just enough of each UTF-8
 * sequence to ask JsonNeedsEscape about it.
 */
#include "objects/json_escapes.h"

std::size_t WriteJsonEscape(char16_t c, char* out) {
  out[0] = '\\';
  char shortForm = 0;
  switch (c) {
    case u'"':
      shortForm = '"';
      break;
    case u'\\':
      shortForm = '\\';
      break;
    case u'\b':
      shortForm = 'b';
      break;
    case u'\f':
      shortForm = 'f';
      break;
    case u'\n':
      shortForm = 'n';
      break;
    case u'\r':
      shortForm = 'r';
      break;
    case u'\t':
      shortForm = 't';
      break;
    default:
      break;
  }
  if (shortForm) {
    out[1] = shortForm;
    return 2;
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out[1] = 'u';
  out[2] = kHexDigits[(c >> 12) & 0xf];
  out[3] = kHexDigits[(c >> 8) & 0xf];
  out[4] = kHexDigits[(c >> 4) & 0xf];
  out[5] = kHexDigits[c & 0xf];
  return kLongestJsonEscape;
}

void AppendJsonQuotedUtf8(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size() + 2);
  out += '"';
  size_t plainFrom = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone sets the sequence length, since the input is known to be valid UTF-8.
    const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (length == 4 || i + length > utf8.size()) {
      i += length;  // beyond the 16-bit range nothing is escaped (and a cut-off tail stays as it is)
      continue;
    }
    const auto byte = [&](size_t k) { return static_cast<char16_t>(static_cast<unsigned char>(utf8[i + k]) & 0x3f); };
    char16_t c = lead;
    if (length == 2) c = static_cast<char16_t>(((lead & 0x1f) << 6) | byte(1));
    // E2 80 A8 decodes as (0x2 << 12) | (0x00 << 6) | 0x28 = U+2028, which is then escaped.
    if (length == 3) c = static_cast<char16_t>(((lead & 0x0f) << 12) | (byte(1) << 6) | byte(2));
    if (JsonNeedsEscape(c)) {
      out.append(utf8.substr(plainFrom, i - plainFrom));
      char escape[kLongestJsonEscape];
      out.append(escape, WriteJsonEscape(c, escape));
      plainFrom = i + length;
    }
    i += length;
  }
  // Copies the unescaped tail, if any, that follows the last escape.
  if (plainFrom < utf8.size()) out.append(utf8.substr(plainFrom));
  out += '"';
}
