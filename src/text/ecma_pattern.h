#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Regular expressions are written in the ECMAScript grammar and run by PCRE2, on UTF-16 (the regex
// object and tester) or on UTF-8 (the regex command). Both engines see the same rewritten pattern
// and the same options, so a pattern means the same thing wherever it is used. Where PCRE2 reads a
// construct differently, the pattern is rewritten (TranslateEcmaPattern) or an option makes PCRE2
// behave the ECMAScript way:
//   ALT_BSUX + EXTRA_ALT_BSUX   \uXXXX, \xXX, and \u or \x without digits mean the letter itself
//   ALLOW_EMPTY_CLASS            [] matches nothing, [^] matches anything
//   DOLLAR_ENDONLY               $ without multi-line matches only at the very end
//   MATCH_UNSET_BACKREF          a back reference to a group that did not take part matches empty
//   newline ANYCRLF              the dot matches neither CR nor LF; multi-line anchors work on CR LF
// \d and \w stay ASCII (no UCP); \s is spelled out with ECMAScript's set, which holds U+3000.

// Rewrites an ECMAScript pattern into the PCRE2 syntax that means the same.
std::u16string TranslateEcmaPattern(std::u16string_view pattern);
// The same for a pattern in (well-formed) UTF-8, for the 8-bit engine.
std::string TranslateEcmaPatternUtf8(std::string_view pattern);

// Compile options of either engine width, without PCRE2_UTF (each engine decides that itself).
uint32_t EcmaCompileOptions(bool caseSensitive, bool multiLine);
// The compile context's extra options and newline convention.
uint32_t EcmaExtraCompileOptions();
uint32_t EcmaNewline();

// Backtracking steps one match attempt may take before the search is given up as runaway.
constexpr uint32_t kEcmaMatchLimit = 20'000'000;
// Memory the interpreter may use for backtracking, in KiB (used when the JIT stack is not enough).
constexpr uint32_t kEcmaHeapLimitKib = 256 * 1024;
constexpr size_t kEcmaJitStackStart = 64 * 1024;
constexpr size_t kEcmaJitStackMax = 16 * 1024 * 1024;
