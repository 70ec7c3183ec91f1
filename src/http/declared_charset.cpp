#include "http/declared_charset.h"

#include "http/curl_exchange.h"
#include "text/iconv_recode.h"

#include <algorithm>
#include <string>

namespace http_detail {

namespace {

bool IsWordUnit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool IsNameUnit(char16_t c) { return c == u'-' || IsWordUnit(c); }

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// `word` (lower-case ASCII) at `at`, in either case.
bool WordAt(std::u16string_view units, size_t at, std::string_view word) {
  if (at + word.size() > units.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char16_t c = units[at + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(word[i])) return false;
  }
  return true;
}

// The name declared by the "charset=" ending at `name`, or empty: one optional unit that is no word
// unit is passed over when a name follows it.
size_t NameStart(std::u16string_view units, size_t name) {
  if (name + 1 < units.size() && !IsWordUnit(units[name]) && IsNameUnit(units[name + 1])) return name + 1;
  return name;
}

}  // namespace

// The declaration is matched on characters, as a page's text is read: a GBK character whose second
// byte is a letter is one character, so "charset=" never starts inside one.
RuntimeText DeclaredCharset(std::string_view text) {
  const std::string_view head = text.substr(0, std::min(text.find('\0'), kCharsetWindow));
  // Without "charset=" there is no declaration; most pages end here without being decoded.
  if (!ContainsIgnoringCase(head, "charset=")) return {};
  std::u16string decoded(head.size(), u'\0');
  size_t count = 0;
  text_detail::DecodeGbk(head, decoded.data(), count, nullptr);
  const std::u16string_view units(decoded.data(), count);
  for (size_t meta = 0; meta < units.size(); ++meta) {
    if (!WordAt(units, meta, "<meta")) continue;
    // At least one character after "<meta", none of them a line break, up to the nearest
    // "charset=" that a name follows.
    for (size_t at = meta + 6; at <= units.size() && !IsLineBreak(units[at - 1]); ++at) {
      if (!WordAt(units, at, "charset=")) continue;
      const size_t start = NameStart(units, at + 8);
      size_t end = start;
      while (end < units.size() && IsNameUnit(units[end])) ++end;
      if (end > start) return RuntimeText(units.begin() + start, units.begin() + end);
    }
  }
  return {};
}

}  // namespace http_detail
