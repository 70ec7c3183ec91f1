#pragma once

#include "text/runtime_text.h"

#include <string_view>

// Conversions between the program's GBK texts and the encodings on the wire and in the engines (the
// widgets' QString: text/qt_codecs.h). None of them fails: what a target charset cannot hold becomes
// '?', and bytes that are not valid in the source charset become '?' as well.

// UTF-16LE code units followed by one zero unit; empty for an empty text.
RuntimeBytes GbkToUtf16(std::string_view gbk);
// Decodes UTF-16LE (an odd last byte is ignored; the text ends at the first zero unit).
RuntimeText Utf16ToGbk(std::string_view utf16le);
RuntimeBytes GbkToUtf8(std::string_view gbk);
// The input ends at its first zero byte.
RuntimeText Utf8ToGbk(std::string_view utf8);

// UTF-8 text as it reads once held as GBK text: what GbkToUtf8(ConvertCharset(utf8, "UTF-8", "GBK"))
// gives, except that a byte order mark in front is a character like any other here. Every character
// GBK cannot hold and every byte that is not part of valid UTF-8 become '?'; the text ends at its
// first zero byte. Fast on long texts: each character is looked up in a table of what it reads as,
// learnt from the converter the first time the character is met; only stretches of bytes that are
// not valid UTF-8 (or hold characters past U+FFFF) go through the converter.
RuntimeBytes Utf8HeldAsGbk(std::string_view utf8);

// Form-style URL encoding: every byte becomes "%XX" (upper-case hex) and a space "+"; zero bytes are
// dropped. keepUnreserved keeps A-Z a-z 0-9 and - . _ ' ( ) * as they are; asUtf8 encodes the UTF-8
// bytes of the text instead of its GBK bytes.
RuntimeText UrlEncode(std::string_view text, bool keepUnreserved = false, bool asUtf8 = false);
// Standard Base64 with "=" padding and no line breaks.
RuntimeText Base64Encode(std::string_view bytes);
// Decodes bytes in the charset named `from` and encodes them in `to` (any name iconv knows), then drops
// `skip` bytes from the front. Empty names mean "UTF-8" and "GBK"; "gb2312" is read as GBK and
// "unicode" means UTF-16LE. No byte order mark is written. Bytes invalid in `from` and characters `to`
// cannot hold each become one '?'. An unknown charset gives empty bytes.
RuntimeBytes ConvertCharset(std::string_view bytes, std::string_view from = "UTF-8", std::string_view to = "GBK",
                            int skip = 0);
