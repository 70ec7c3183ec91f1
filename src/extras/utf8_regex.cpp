/*
 * Compile turns a pattern into a PCRE2 code object, plus the match data, match context and JIT
 * stack that the object keeps for later matches. The pattern is compiled either as a literal or
 * with the regex object's grammar. On failure code_ stays null and error_ holds PCRE2's message.
 */
#include "extras/utf8_regex.h"

#include "extras/regex_byte_mode.h"
#include "text/ecma_pattern.h"

Utf8Regex::Outcome Utf8Regex::Compile(std::string_view pattern, const Options& options) {
  // Earlier results are cleared first, so a failed compile leaves no previous pattern usable.
  code_.reset();
  error_.clear();
  Owned<pcre2_compile_context, pcre2_compile_context_free> context(pcre2_compile_context_create(nullptr));
  if (!context) return Outcome::NoMemory;
  pcre2_set_newline(context.get(), EcmaNewline());
  uint32_t flags = 0;
  if (options.literal) {
    flags = PCRE2_LITERAL | PCRE2_UTF | (options.caseSensitive ? 0 : PCRE2_CASELESS);
  } else {
    // The regex object's grammar and options, as the regex tester runs them.
    pcre2_set_compile_extra_options(context.get(), EcmaExtraCompileOptions());
    flags = EcmaCompileOptions(options.caseSensitive, options.multiLine);
    // UTF mode is left off for patterns that MatchesAlikeOnBytes accepts, and they then match byte
    // by byte.
    if (!MatchesAlikeOnBytes(pattern)) flags |= PCRE2_UTF;
  }
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &errorCode,
                            &errorOffset, context.get()));
  if (!code_) {
    PCRE2_UCHAR buffer[256];
    // A negative result means no message was written, so error_ stays empty.
    const int n = pcre2_get_error_message(errorCode, buffer, sizeof buffer);
    if (n > 0) error_.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    return Outcome::BadPattern;
  }
  // Without JIT the interpreter runs the same pattern.
  pcre2_jit_compile(code_.get(), options.jitOptions);
  matchData_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  matchContext_.reset(pcre2_match_context_create(nullptr));
  jitStack_.reset(pcre2_jit_stack_create(kEcmaJitStackStart, kEcmaJitStackMax, nullptr));
  if (!matchData_ || !matchContext_) {
    code_.reset();
    return Outcome::NoMemory;
  }
  // These limits bound the work and heap of one match, so a runaway pattern fails instead of
  // running on.
  pcre2_set_match_limit(matchContext_.get(), kEcmaMatchLimit);
  pcre2_set_heap_limit(matchContext_.get(), kEcmaHeapLimitKib);
  if (jitStack_) pcre2_jit_stack_assign(matchContext_.get(), nullptr, jitStack_.get());
  return Outcome::Compiled;
}
