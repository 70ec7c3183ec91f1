#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The iconv loop under every codec of this folder (not for use elsewhere).
namespace text_detail {

// How many input bytes one bad character spans, given the bytes from it to the end of the input.
using BadCharacterWidth = size_t (*)(const char* at, size_t left);
size_t OneByte(const char* at, size_t left);
size_t Utf16Character(const char* at, size_t left);
size_t Utf8Character(const char* at, size_t left);

// Converts `input` from one iconv charset to another. A character that is invalid in the source or
// has no form in the target is written as `replacement` and skipped (`width` says how far). An
// unknown charset gives empty output.
std::string Recode(const char* from, const char* to, std::string_view input, BadCharacterWidth width,
                   std::string_view replacement);

}  // namespace text_detail

#include <cstdint>
#include <iconv.h>
#include <vector>

namespace text_detail {

// Table-driven GBK: the same results as Recode between "GBK" and "UTF-16LE".
// `out` has room for one unit per byte; `units` receives how many were written. `offsets`, when
// given, receives the byte offset of every unit's character and finally the input length.
void DecodeGbk(std::string_view gbk, char16_t* out, size_t& units, std::vector<uint32_t>* offsets);
void EncodeGbk(const char16_t* units, size_t count, std::string& out);
bool GbkHasForm(char16_t unit);

// Converts a short input whole from a fresh converter state into `output` (room for 8 bytes); true
// with `produced` set when iconv took all of it without complaint. For learning one character's form.
bool ConvertShortWhole(iconv_t cd, const char* input, size_t size, char* output, size_t& produced);

}  // namespace text_detail
