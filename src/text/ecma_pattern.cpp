/*
 * Rewrites ECMAScript regular expressions into PCRE2 syntax that matches the same way, and
 * supplies the compile options, extra options and newline convention that go with the rewrite.
 * TranslateEcmaPattern first counts the pattern's capturing groups, then walks the UTF-16 pattern
 * once, tracking whether it is inside a character class, and re-spells escapes, back references
 * and brackets. The UTF-8 entry point decodes to UTF-16, translates, and encodes back, so both
 * engine widths get the same rewrite.
 */
#include "text/ecma_pattern.h"

// Only the option values are taken from the header; no engine function is called here.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <algorithm>

namespace {

// ECMAScript's white space and line terminators, as members of a character class.
constexpr std::u16string_view kSpaceMembers =
    u"\\t\\n\\x0b\\f\\r \\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000\\ufeff";

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsOctal(char16_t c) { return c >= u'0' && c <= u'7'; }
bool IsClassEscape(char16_t c) { return c == u'd' || c == u'D' || c == u'w' || c == u'W' || c == u's' || c == u'S'; }

// Capturing groups of a pattern, counted the way the rewrite below walks it.
int CountGroups(std::u16string_view p, bool& hasNames) {
  int groups = 0;
  bool inClass = false;
  hasNames = false;
  for (size_t i = 0; i < p.size(); ++i) {
    char16_t c = p[i];
    if (c == u'\\') {
      ++i;
    } else if (inClass) {
      if (c == u']') inClass = false;
    } else if (c == u'[') {
      inClass = true;
      if (i + 1 < p.size() && p[i + 1] == u'^') ++i;
      if (i + 1 < p.size() && p[i + 1] == u']') ++i;  // [] and [^]: the class ends here
      if (i < p.size() && p[i] == u']') inClass = false;
    } else if (c == u'(') {
      std::u16string_view rest = p.substr(i + 1);
      if (rest.empty() || rest[0] != u'?') {
        ++groups;
      } else if ((rest.substr(0, 2) == u"?<" && rest.size() > 2 && rest[2] != u'=' && rest[2] != u'!') ||
                 rest.substr(0, 3) == u"?P<" || rest.substr(0, 2) == u"?'") {
        ++groups;
        hasNames = true;
      }
    }
  }
  return groups;
}

void AppendHexEscape(std::u16string& out, unsigned value) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

}  // namespace

std::u16string TranslateEcmaPattern(std::u16string_view p) {
  bool hasNames = false;
  // Counted first because whether \N is a back reference depends on the group count of the whole
  // pattern, including groups that open after the escape.
  const int groups = CountGroups(p, hasNames);
  std::u16string out;
  out.reserve(p.size() + 16);
  bool inClass = false;
  size_t i = 0;
  while (i < p.size()) {
    const char16_t c = p[i];
    if (c == u'\\') {
      if (i + 1 >= p.size()) {  // a lone backslash at the end: let the engine reject it
        out += c;
        ++i;
        continue;
      }
      const char16_t d = p[i + 1];
      i += 2;
      if (IsDigit(d)) {
        if (inClass || d == u'0') {  // octal or NUL, read alike by both grammars
          out += u'\\';
          out += d;
          continue;
        }
        size_t end = i;
        while (end < p.size() && IsDigit(p[end])) ++end;
        // The run of decimal digits starting at d; i was already moved past d, hence i - 1.
        std::u16string_view digits = p.substr(i - 1, end - (i - 1));
        unsigned long number = 0;
        // Capped at 100000 so a long run of digits cannot overflow.
        for (char16_t digit : digits) number = std::min<unsigned long>(number * 10 + (digit - u'0'), 100000);
        // Example: with two groups, \2 becomes \g{2}, while \12 falls through to the octal branch.
        if (number <= static_cast<unsigned long>(groups)) {
          out += u"\\g{";
          out += digits;
          out += u'}';
          i = end;
        } else if (IsOctal(d)) {
          // No such group: an octal escape of up to three digits, at most \377.
          unsigned value = d - u'0';
          size_t taken = 1;
          while (taken < 3 && i < p.size() && IsOctal(p[i]) && value * 8 + (p[i] - u'0') <= 0377) {
            value = value * 8 + (p[i] - u'0');
            ++i;
            ++taken;
          }
          AppendHexEscape(out, value);
        } else {
          out += d;  // \8 and \9 without such a group are the digits themselves
        }
        continue;
      }
      switch (d) {
        case u's':
          // Inside a class the members are spliced into the enclosing class; outside, they get
          // brackets of their own.
          if (inClass) {
            out += kSpaceMembers;
          } else {
            out += u'[';
            out += kSpaceMembers;
            out += u']';
          }
          break;
        case u'S':
          // Inside a class \S stays PCRE2's own escape; outside it becomes the negated class of
          // the ECMAScript set.
          if (inClass) {
            out += u"\\S";
          } else {
            out += u"[^";
            out += kSpaceMembers;
            out += u']';
          }
          break;
        case u'v':
          // Written as the vertical-tab code so it matches that one character, not PCRE2's wider
          // \v set of vertical white space.
          out += u"\\x0b";
          break;
        case u'd':
        case u'D':
        case u'w':
        case u'W':
        case u'f':
        case u'n':
        case u'r':
        case u't':
        case u'x':
        case u'u':
          out += u'\\';
          out += d;
          break;
        case u'b':
        case u'B':
          // Inside a class \B is written as a plain B, while \b keeps its escape.
          if (inClass && d == u'B') {
            out += d;
          } else {
            out += u'\\';
            out += d;
          }
          break;
        case u'c':
          // The letter after \c is copied with it and consumed here.
          if (i < p.size() && IsAsciiLetter(p[i])) {
            out += u"\\c";
            out += p[i++];
          } else {
            out += u"\\\\c";  // not a control escape: a backslash and the letter c
          }
          break;
        case u'k':
          // \k stays a named back reference only when the pattern has named groups and a "<"
          // follows; otherwise it is a plain k. The name and its brackets are copied by the
          // following iterations.
          if (hasNames && i < p.size() && p[i] == u'<') {
            out += u"\\k";
          } else {
            out += d;
          }
          break;
        default:
          if (IsAsciiLetter(d)) {
            out += d;  // an escaped letter with no meaning is the letter itself
          } else if (d < 0x80) {
            out += u'\\';
            out += d;
          } else {
            out += d;
          }
          break;
      }
      // A hyphen right after a class escape is a plain hyphen, not a range.
      if (inClass && IsClassEscape(d) && i + 1 < p.size() && p[i] == u'-' && p[i + 1] != u']') {
        out += u"\\-";
        ++i;
      }
      continue;
    }
    if (inClass) {
      if (c == u']') {
        inClass = false;
        out += c;
      } else if (c == u'[') {
        // Escaped so PCRE2 reads it only as a literal bracket within the class.
        out += u"\\[";
      } else if (c == u'-' && i + 2 < p.size() && p[i + 1] == u'\\' && IsClassEscape(p[i + 2])) {
        out += u"\\-";
      } else {
        out += c;
      }
      ++i;
      continue;
    }
    if (c == u'[') {
      inClass = true;
      out += c;
      ++i;
      // A leading ^ is copied as negation, and a ] right after [ or [^ closes an empty class,
      // which ALLOW_EMPTY_CLASS makes PCRE2 accept.
      if (i < p.size() && p[i] == u'^') out += p[i++];
      if (i < p.size() && p[i] == u']') {  // [] or [^]
        out += p[i++];
        inClass = false;
      }
      continue;
    }
    if (c == u']') {
      // Outside a class a lone ] is a literal character, so it is escaped for PCRE2.
      out += u"\\]";
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

namespace {

// The pattern is short and already well-formed: a plain decoder and encoder are enough.
std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    const auto lead = static_cast<unsigned char>(in[i]);
    // The sequence length comes from the lead byte alone; a sequence cut off at the end uses the
    // bytes that are there.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < length && i + k < in.size(); ++k) code = (code << 6) | (in[i + k] & 0x3F);
    i += length;
    // Example: U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00.
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size() + 16);
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t code = in[i];
    // A high surrogate followed by a low one becomes one code point; an unpaired surrogate is
    // encoded on its own in the three-byte form.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000)
      code = 0x10000 + ((code - 0xD800) << 10) + (in[++i] - 0xDC00);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::string TranslateEcmaPatternUtf8(std::string_view pattern) {
  return Utf16ToUtf8(TranslateEcmaPattern(Utf8ToUtf16(pattern)));
}

uint32_t EcmaCompileOptions(bool caseSensitive, bool multiLine) {
  // The base set applies to every pattern; only CASELESS and MULTILINE depend on the two flags.
  uint32_t flags = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF |
                   PCRE2_NEVER_BACKSLASH_C;
  if (!caseSensitive) flags |= PCRE2_CASELESS;
  if (multiLine) flags |= PCRE2_MULTILINE;
  return flags;
}

// An extra option, never OR'd into the compile options (its value there would be DOTALL).
uint32_t EcmaExtraCompileOptions() { return PCRE2_EXTRA_ALT_BSUX; }

uint32_t EcmaNewline() { return PCRE2_NEWLINE_ANYCRLF; }
