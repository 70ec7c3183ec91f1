/*
 * Implements the GBK text helpers. Forward and backward searches on 1-based positions underlie the
 * left, right and between extractors. A splitter feeds the header and cookie routines, and a
 * trimmer that knows lead bytes keeps full-width spaces whole. Cookie merging tidies both inputs,
 * puts the server's items first, skips old names already set, and drops "=deleted" items and exact
 * duplicates before joining with "; ". No function keeps state, and a missing match gives empty
 * text or no pieces.
 */
#include "text/text_helpers.h"

#include <algorithm>

namespace {

constexpr std::string_view kQuoteMarker = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK
constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

// Only ASCII A-Z is folded, so a byte above 0x7F never changes and ignoreCase comparisons leave
// double-byte characters intact.
unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool SameBytes(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return a == b;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Forward search from a 1-based position: the 1-based position of the first occurrence that begins
// at or after `from`, 0 when there is none. An empty needle is found where the search begins.
size_t FindForward(std::string_view text, std::string_view needle, long long from, bool ignoreCase) {
  // A start below 1 counts as 1. One past the end is still allowed, so an empty needle is found at
  // size+1: for text "ab", from 3 returns 3.
  if (from < 1) from = 1;
  if (from > static_cast<long long>(text.size()) + 1) return 0;
  size_t begin = static_cast<size_t>(from - 1);
  if (needle.empty()) return begin + 1;
  if (!ignoreCase) {
    size_t at = text.find(needle, begin);
    return at == std::string_view::npos ? 0 : at + 1;
  }
  // Each window of needle length is compared byte by byte; the bound stops before a window would
  // run past the end.
  for (size_t at = begin; at + needle.size() <= text.size(); ++at)
    if (SameBytes(text.substr(at, needle.size()), needle, true)) return at + 1;
  return 0;
}

// Backward search from a 1-based position: the last occurrence that begins at or before `from`.
size_t FindBackward(std::string_view text, std::string_view needle, long long from, bool ignoreCase) {
  if (from < 1 || needle.size() > text.size()) return 0;
  // lastStart is the last 1-based position where the needle still fits: for a 5-byte text and a
  // 2-byte needle it is 4, so from 10 is clamped to 4.
  long long lastStart = static_cast<long long>(text.size() - needle.size()) + 1;
  long long at = std::min(from, lastStart);
  if (needle.empty()) return static_cast<size_t>(std::min(from, static_cast<long long>(text.size()) + 1));
  for (; at >= 1; --at)
    if (SameBytes(text.substr(static_cast<size_t>(at - 1), needle.size()), needle, ignoreCase))
      return static_cast<size_t>(at);
  return 0;
}

// TrimBlanks uses this range to step over a double-byte character in one move.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Upper-cases the first character when it is an ASCII letter (a GBK lead byte is left alone).
std::string Capitalise(std::string_view part) {
  std::string out(part);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

// Separators go only between pieces, so no pieces give nothing and one piece gives itself.
template <typename Out>
void JoinInto(Out& out, const std::vector<std::string>& pieces, std::string_view separator) {
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += pieces[i];
  }
}

// Rewrites a cookie variable as the merge wants it: blanks trimmed, a trailing ";" followed by a space.
void TidyCookieText(std::string& cookies) {
  cookies = TrimBlanks(cookies);
  // The space lets a split on "; " see the last separator: "a=1;" becomes "a=1; " and splits to
  // the single piece "a=1".
  if (!cookies.empty() && cookies.back() == ';') cookies += ' ';
}

// An item without "=" is its own name, trimmed.
std::string CookieName(std::string_view item) {
  size_t eq = item.find('=');
  return TrimBlanks(eq == std::string_view::npos ? item : item.substr(0, eq));
}

}  // namespace

std::vector<std::string> SplitText(std::string_view text, std::string_view separator, EmptyPieces empty) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t begin = 0;
  while (true) {
    size_t at = text.find(separator, begin);
    if (at == std::string_view::npos) break;
    // Under KeepInner, "a,,b," gives a, "", b: the empty inner piece is kept, and the tail check
    // below never adds an empty last piece.
    if (at > begin || empty == EmptyPieces::KeepInner) pieces.emplace_back(text.substr(begin, at - begin));
    begin = at + separator.size();
  }
  if (begin < text.size()) pieces.emplace_back(text.substr(begin));
  return pieces;
}

RuntimeText TextLeftOf(std::string_view text, std::string_view separator, int start, bool ignoreCase) {
  const long long length = static_cast<long long>(text.size());
  // start 0 means position 1. A negative start searches backward from length+start+1; for length
  // 10 and start -1 that is 10, the last byte.
  size_t p = start >= 0 ? FindForward(text, separator, start == 0 ? 1 : start, ignoreCase)
                        : FindBackward(text, separator, length + start + 1, ignoreCase);
  if (p == 0) return {};
  // p is 1-based, so the text before the separator is its first p-1 bytes.
  return RuntimeText(text.substr(0, p - 1));
}

RuntimeText TextRightOf(std::string_view text, std::string_view separator, int start, bool ignoreCase) {
  const long long length = static_cast<long long>(text.size());
  // start -3 searches forward from position 3; start 0 searches backward from length+1, so the
  // last occurrence counts.
  size_t p = start >= 0 ? FindBackward(text, separator, length - start + 1, ignoreCase)
                        : FindForward(text, separator, -static_cast<long long>(start), ignoreCase);
  if (p == 0) return {};
  // The right part begins after the whole separator: for text "a=b" and separator "=", p is 2 and
  // the result is "b".
  return RuntimeText(text.substr(p - 1 + separator.size()));
}

RuntimeText ReplaceQuoteMarker(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t begin = 0;
  while (true) {
    size_t at = text.find(kQuoteMarker, begin);
    if (at == std::string_view::npos) break;
    out.append(text.substr(begin, at - begin));
    out += '"';
    begin = at + kQuoteMarker.size();
  }
  out.append(text.substr(begin));
  return out;
}

RuntimeText TextBetween(std::string_view text, std::string_view before, std::string_view after, int start,
                        bool ignoreCase) {
  // Both markers go through ReplaceQuoteMarker before searching, so a caller can pass the marker
  // text where a double quote is meant.
  const std::string open = ReplaceQuoteMarker(before);
  const std::string close = ReplaceQuoteMarker(after);
  size_t p = FindForward(text, open, start <= 0 ? 1 : start, ignoreCase);
  if (p == 0) return {};
  // q is the 1-based position just past the opening marker, and the closing search starts there.
  // For text "x[ab]", "[" is found at 2, q is 3 and "]" is found at 5, so the 2 bytes from index 2
  // give "ab".
  size_t q = p + open.size();
  size_t end = FindForward(text, close, static_cast<long long>(q), ignoreCase);
  if (end == 0) return {};
  return RuntimeText(text.substr(q - 1, end - q));
}

RuntimeText NormaliseHeaderNames(std::string_view block) {
  std::vector<std::string> lines;
  // Everything from the first colon on is kept unchanged; only the name before it is rewritten.
  for (const std::string& line : SplitText(block, "\r\n")) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string_view name(line.data(), colon);
    std::vector<std::string> parts = SplitText(name, "-");
    std::string newName;
    // Only the first byte of each part is raised and the rest keeps its case; an empty part
    // between two dashes stays empty.
    if (name.find('-') == std::string_view::npos) {
      newName = Capitalise(name);
    } else {
      for (std::string& part : parts) part = Capitalise(part);
      JoinInto(newName, parts, "-");
    }
    lines.push_back(newName + line.substr(colon));
  }
  std::string out;
  JoinInto(out, lines, "\r\n");
  return out;
}

RuntimeText HeaderValue(std::string_view block, std::string_view name) {
  const std::string marker = std::string(name) + ": ";
  for (const std::string& line : SplitText(block, "\r\n")) {
    // Only the first bytes of a line are compared, so the name "Set" also matches a "Set-Cookie"
    // line. The value is taken after the last name + ": " in that line, and is empty when that
    // exact marker is absent.
    if (std::string_view(line).substr(0, name.size()) == name) return TextRightOf(line, marker);
  }
  return {};
}

RuntimeText TrimBlanks(std::string_view text) {
  // Walk the characters from the left so that a full-width space is only recognised as a whole
  // character, never as the trail byte of one character and the lead byte of the next.
  size_t firstKept = std::string_view::npos;
  size_t endKept = 0;
  size_t i = 0;
  while (i < text.size()) {
    // A lead byte followed by another byte makes a two-byte character; a lead byte at the very end
    // counts alone.
    size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    std::string_view ch = text.substr(i, width);
    bool blank = ch == " " || ch == kFullWidthSpace;
    if (!blank) {
      if (firstKept == std::string_view::npos) firstKept = i;
      endKept = i + width;
    }
    i += width;
  }
  if (firstKept == std::string_view::npos) return {};
  return RuntimeText(text.substr(firstKept, endKept - firstKept));
}

RuntimeText MergeCookies(std::string& old, std::string& neu) {
  // Both variables are rewritten in place, so callers see the tidied forms afterwards.
  TidyCookieText(old);
  TidyCookieText(neu);
  // An empty item ("a=1; ; b=2") is no cookie: it is left out, so the result never ends in "; ".
  auto isEmpty = [](const std::string& item) { return TrimBlanks(item).empty(); };
  // The server's items come first and fix the names; an old item is added only when its name is
  // not yet among them.
  std::vector<std::string> items = SplitText(neu, "; ");
  std::erase_if(items, isEmpty);
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const std::string& item : items) names.push_back(CookieName(item));
  for (const std::string& item : SplitText(old, "; ")) {
    if (isEmpty(item)) continue;
    std::string name = CookieName(item);
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    items.push_back(item);
    names.push_back(std::move(name));
  }
  // Items ending in "=deleted" are dropped whichever side they came from. The name of a deleted
  // server cookie was still recorded, so the old value of that cookie is not brought back.
  constexpr std::string_view kDeleted = "=deleted";
  std::string built;
  for (const std::string& item : items) {
    if (item.size() >= kDeleted.size() && std::string_view(item).substr(item.size() - kDeleted.size()) == kDeleted)
      continue;
    built += item;
    built += "; ";
  }
  if (built.size() >= 2) built.resize(built.size() - 2);
  std::vector<std::string> unique;
  // Server items were not deduplicated by name, so two equal server items meet here, and only the
  // first of them stays.
  for (std::string& item : SplitText(built, "; "))
    if (std::find(unique.begin(), unique.end(), item) == unique.end()) unique.push_back(std::move(item));
  std::string out;
  JoinInto(out, unique, "; ");
  return out;
}
