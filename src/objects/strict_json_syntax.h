#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Pieces of strict JSON that both passes of the native formatter read (objects/strict_json_format.h).

// Blank, line feed, carriage return and tab; most bytes are past the blank, so one comparison
// settles them.
inline bool IsJsonBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= ' ' &&
         ((std::uint64_t{1} << b) & ((std::uint64_t{1} << ' ') | (1u << '\n') | (1u << '\r') | (1u << '\t')));
}
inline bool IsJsonDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the valid UTF-8 sequence at `p` (lead byte 0x80 or above), or 0 for an invalid one
// (overlong, an encoded surrogate, past U+10FFFF, cut short).
std::size_t Utf8SequenceLength(const char* p, const char* end);

// The value of four hex digits at `p`, or -1.
std::int32_t JsonHex4(const char* p, const char* end);

// Writes code point `cp` (no surrogate) as UTF-8 at `out` (room for 4 bytes) and returns its length.
std::size_t WriteUtf8(std::uint32_t cp, char* out);

// The characters of a string body (between its quotes) known to be valid, escapes resolved.
void DecodeJsonStringBody(std::string_view body, std::string& out);

// True when the member name is an array index (a canonical decimal below 2^32 - 1); such names
// come first in the engine's enumeration order, ascending.
bool JsonArrayIndexOf(std::string_view name, std::uint32_t* index);
