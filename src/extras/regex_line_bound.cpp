#include "extras/regex_line_bound.h"

namespace {

bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// An escape that matches or asserts without ever taking a line break.
bool SafeEscape(char e) { return e == 'd' || e == 'w' || e == 'b' || e == 'B' || e == 'g' || !IsAlphanumeric(e); }

}  // namespace

bool NeverMatchesLineBreak(std::string_view p) {
  bool inClass = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    if (c == '\\') {
      if (i + 1 >= p.size() || !SafeEscape(p[i + 1])) return false;
      ++i;
    } else if (inClass) {
      if (c == ']') inClass = false;
    } else if (c == '[') {
      if (i + 1 < p.size() && (p[i + 1] == '^' || p[i + 1] == ']')) return false;  // negated, [] or [^]
      inClass = true;
    } else if (c == '(' && i + 1 < p.size() &&
               (p[i + 1] == '*' || (p[i + 1] == '?' && i + 2 < p.size() && IsAlphanumeric(p[i + 2])))) {
      return false;  // verbs and option settings, (?s) among them
    }
  }
  return !inClass;
}
