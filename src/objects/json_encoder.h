#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

// The program's JSON encoder. It writes what the json2 rules prescribe:
// - texts in double quotes; \" \\ \b \f \n \r \t for those characters, and \u with four lower-case
//   hex digits for every other control character and for U+007F-U+009F, U+00AD, U+0600-U+0604,
//   U+070F, U+17B4, U+17B5, U+200C-U+200F, U+2028-U+202F, U+2060-U+206F, U+FEFF, U+FFF0-U+FFFF;
//   everything else as it is (surrogates included);
// - members in the engine's enumeration order, own enumerable members only; functions and
//   undefined left out of objects and written as null in arrays;
// - numbers in the engine's notation, non-finite numbers as null;
// - compact (no blanks at all) without a gap; with a gap, one member or element per line, each
//   level indented by one more gap, ": " between name and value, "\n" between lines, and empty
//   objects and arrays as {} and [].

// True when the json2 rules write `c` as an escape.
inline bool JsonNeedsEscape(char16_t c) {
  if (c < 0x20 || c == u'"' || c == u'\\') return true;
  if (c < 0x7f) return false;
  return c <= 0x9f || c == 0xad || (c >= 0x600 && c <= 0x604) || c == 0x70f || c == 0x17b4 || c == 0x17b5 ||
         (c >= 0x200c && c <= 0x200f) || (c >= 0x2028 && c <= 0x202f) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff ||
         c >= 0xfff0;
}

// Appends `text` as a quoted JSON text.
void AppendJsonQuoted(QString& out, QStringView text);
// The same for UTF-8 that is known to be valid (no surrogate code points).
void AppendJsonQuotedUtf8(std::string& out, std::string_view utf8);
