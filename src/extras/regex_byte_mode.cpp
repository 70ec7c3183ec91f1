#include "extras/regex_byte_mode.h"

#include <cstddef>
#include <cstring>

namespace {

// Boundary: "$", which matches only before a line break or at the end, never inside a character.
enum class Item { AsciiOnly, Wildcard, Boundary, Other, Unsure };

bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A class that starts at p[i] == '['; sets `end` past its ']'.
Item ReadClass(std::string_view p, size_t i, size_t& end) {
  size_t k = i + 1;
  const bool negated = k < p.size() && p[k] == '^';
  if (negated) ++k;
  if (k < p.size() && p[k] == ']')
    ++k;  // [] and [^]: a ']' first is the class's end
  else {
    for (; k < p.size() && p[k] != ']'; ++k) {
      if (p[k] == '[') return Item::Unsure;  // POSIX classes and the like
      if (p[k] != '\\') continue;
      if (++k >= p.size()) return Item::Unsure;
      const char e = p[k];
      if (IsAlphanumeric(e) && e != 'd' && e != 'w') return Item::Unsure;  // \D, \W, \u..., octal: not read here
    }
  }
  if (k >= p.size()) return Item::Unsure;
  end = k + 1;
  return negated ? Item::Wildcard : Item::AsciiOnly;
}

// The item starting at p[i]; `end` is set past it.
Item ReadItem(std::string_view p, size_t i, size_t& end) {
  const char c = p[i];
  end = i + 1;
  if (c == '.') return Item::Wildcard;
  if (c == '[') return ReadClass(p, i, end);
  if (c == '\\') {
    if (i + 1 >= p.size()) return Item::Unsure;
    const char e = p[i + 1];
    end = i + 2;
    if (e == 'd' || e == 'w' || !IsAlphanumeric(e)) return Item::AsciiOnly;
    if (e == 'D' || e == 'W') return Item::Wildcard;
    if (e == 'b' || e == 'B') return Item::Other;
    if (e == 'g' && i + 2 < p.size() && p[i + 2] == '{') {  // a back reference: text already matched
      const size_t close = p.find('}', i + 2);
      if (close == std::string_view::npos) return Item::Unsure;
      end = close + 1;
      return Item::Other;
    }
    return Item::Unsure;
  }
  if (c == '(' && i + 1 < p.size() &&
      (p[i + 1] == '*' || (p[i + 1] == '?' && i + 2 < p.size() && IsAlphanumeric(p[i + 2]))))
    return Item::Unsure;  // verbs and option settings may change how the rest is read
  if (c == '$') return Item::Boundary;
  if (std::strchr("()|^*+?{}", c)) return Item::Other;
  return Item::AsciiOnly;
}

bool IsOptionalAfter(std::string_view p, size_t k) {
  return k < p.size() && (p[k] == '?' || p[k] == '*' || p[k] == '{');
}

// A wildcard ending at `k` must be followed by * or + (lazy or possessive alike), then by a
// mandatory ASCII-only item after any closing parentheses.
bool WildcardIsGuarded(std::string_view p, size_t k) {
  if (k >= p.size() || (p[k] != '*' && p[k] != '+')) return false;
  ++k;
  if (k < p.size() && (p[k] == '?' || p[k] == '+')) ++k;
  while (k < p.size() && p[k] == ')') ++k;
  if (k >= p.size()) return false;
  size_t end = 0;
  const Item next = ReadItem(p, k, end);
  return next == Item::Boundary || (next == Item::AsciiOnly && !IsOptionalAfter(p, end));
}

}  // namespace

bool MatchesAlikeOnBytes(std::string_view p) {
  for (char c : p) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  for (size_t i = 0; i < p.size();) {
    size_t end = 0;
    const Item item = ReadItem(p, i, end);
    if (item == Item::Unsure) return false;
    if (item == Item::Wildcard && !WildcardIsGuarded(p, end)) return false;
    i = end;
  }
  return true;
}
