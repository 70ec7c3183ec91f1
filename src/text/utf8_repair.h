#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 made well-formed the way the rest of the program decodes it: every byte that does not
// belong to a complete, valid sequence (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a code point past U+10FFFF) becomes U+FFFD on its own.

// Appends the repaired form of `in` to `out` and returns how many bytes of `in` were used. Unless
// `last`, a sequence cut off at the end of `in` is left unused (at most three bytes), so a text
// read in pieces repairs exactly as it would in one piece.
size_t AppendRepairedUtf8(std::string_view in, bool last, std::string* out);

// A byte order mark at the very start of a text is dropped when it is decoded.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
