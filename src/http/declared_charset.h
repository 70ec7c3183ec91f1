#pragma once

// The charset a page declares about itself (not for use outside this folder).

#include "text/runtime_text.h"

#include <string_view>

namespace http_detail {

// How far into a page its charset declaration is looked for.
constexpr size_t kCharsetWindow = 1024;

// The charset a page declares in a meta tag within its first 1024 bytes (read as GBK characters, up
// to a zero byte); empty when none. It is the name after the first "charset=" that follows "<meta" on the same line
// (any case, at least one character between them), past one optional character that is not a
// letter, digit or "_" (a quote): the letters, digits, "_" and "-" there.
RuntimeText DeclaredCharset(std::string_view text);

}  // namespace http_detail
