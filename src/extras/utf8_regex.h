#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A pattern compiled for PCRE2's 8-bit engine on well-formed UTF-8 text, with what matching it needs:
// match data, and a match context holding the limits of ecma_pattern.h (a runaway pattern gives up)
// and a JIT stack. Used by the regex command's stream search and by "全文搜索", so both compile and
// match a pattern exactly as the regex object does.
class Utf8Regex {
 public:
  struct Options {
    bool caseSensitive = true;
    bool multiLine = false;  // "^" and "$" at line ends
    // The pattern is plain text to find as it is (no grammar, no ECMAScript options).
    bool literal = false;
    // Given to pcre2_jit_compile; PCRE2_JIT_COMPLETE at least.
    uint32_t jitOptions = PCRE2_JIT_COMPLETE;
  };

  enum class Outcome { Compiled, BadPattern, NoMemory };

  // Compiles `pattern`: PCRE2 syntax as TranslateEcmaPatternUtf8 gives it (or plain text when
  // literal). On a bad pattern error() holds the engine's message.
  [[nodiscard]] Outcome Compile(std::string_view pattern, const Options& options);

  const std::string& error() const { return error_; }
  pcre2_code* code() const { return code_.get(); }
  // Room for the whole match and every group.
  pcre2_match_data* matchData() const { return matchData_.get(); }
  pcre2_match_context* matchContext() const { return matchContext_.get(); }

 private:
  template <typename T, void (*Free)(T*)>
  struct Deleter {
    void operator()(T* p) const { Free(p); }
  };
  template <typename T, void (*Free)(T*)>
  using Owned = std::unique_ptr<T, Deleter<T, Free>>;

  Owned<pcre2_code, pcre2_code_free> code_;
  Owned<pcre2_match_data, pcre2_match_data_free> matchData_;
  Owned<pcre2_match_context, pcre2_match_context_free> matchContext_;
  Owned<pcre2_jit_stack, pcre2_jit_stack_free> jitStack_;
  std::string error_;
};
