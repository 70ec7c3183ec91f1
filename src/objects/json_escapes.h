#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Which characters the json2 rules write as an escape, and how; free of Qt, so the format-json
// command can use it without loading Qt (objects/json_encoder.h has the rest of the encoder):
// \" \\ \b \f \n \r \t for those characters, and \u with four lower-case hex digits for every
// other control character and for U+007F-U+009F, U+00AD, U+0600-U+0604, U+070F, U+17B4, U+17B5,
// U+200C-U+200F, U+2028-U+202F, U+2060-U+206F, U+FEFF, U+FFF0-U+FFFF; everything else as it is
// (surrogates included).

// True when the json2 rules write `c` as an escape.
inline bool JsonNeedsEscape(char16_t c) {
  if (c < 0x20 || c == u'"' || c == u'\\') return true;
  if (c < 0x7f) return false;
  return c <= 0x9f || c == 0xad || (c >= 0x600 && c <= 0x604) || c == 0x70f || c == 0x17b4 || c == 0x17b5 ||
         (c >= 0x200c && c <= 0x200f) || (c >= 0x2028 && c <= 0x202f) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff ||
         c >= 0xfff0;
}

// The longest escape: a backslash, 'u' and four hex digits.
constexpr std::size_t kLongestJsonEscape = 6;

// Writes the escape of a character JsonNeedsEscape accepts at `out` (room for kLongestJsonEscape
// bytes) and returns its length.
std::size_t WriteJsonEscape(char16_t c, char* out);

// Appends `utf8`, known to be valid UTF-8 (no surrogate code points), as a quoted JSON text.
void AppendJsonQuotedUtf8(std::string& out, std::string_view utf8);
