#include "extras/regex_stream_search.h"

#include "extras/regex_line_bound.h"
#include "extras/utf8_regex.h"

#include "text/ecma_pattern.h"
#include "text/utf8_repair.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterLength(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// The repaired text read so far, from `base` (its offset in the whole text) to the end of what was
// read. Text before the search position is dropped as the search moves on, except for the
// characters a look-behind, \b or ^ may still look at.
class Window {
 public:
  // The read buffer is left uninitialised: filling a megabyte with zeros costs more than a short search.
  Window(const RegexStreamRead& read, size_t chunk)
      : read_(read), rawSize_(chunk + 4), raw_(std::make_unique_for_overwrite<char[]>(rawSize_)) {}

  const std::string& Text() const { return text_; }
  size_t Base() const { return base_; }
  size_t End() const { return base_ + text_.size(); }
  bool AtEnd() const { return ended_; }
  // Offset in Text() of its last CR or LF; npos when there is none.
  size_t LastBreak() const { return lastBreak_; }

  // Keeps the text from `behind` bytes before `position` (both in the whole text) on, starting on a
  // character boundary, and reads one more piece after it. False on a read failure.
  bool MoveOn(size_t position, size_t behind) {
    const size_t keepFrom = position > behind ? position - behind : 0;
    if (keepFrom > base_) {
      size_t cut = keepFrom - base_;
      while (cut > 0 && cut < text_.size() && IsContinuation(text_[cut])) --cut;
      text_.erase(0, cut);
      base_ += cut;
      lastBreak_ = lastBreak_ == std::string::npos || lastBreak_ < cut ? std::string::npos : lastBreak_ - cut;
    }
    return ReadMore();
  }

  bool ReadMore() {
    while (!ended_) {
      const ssize_t got = read_(raw_.get() + pending_, rawSize_ - pending_);
      if (got < 0) return false;
      const size_t have = pending_ + static_cast<size_t>(got);
      ended_ = got == 0;
      if (atStart_ && !ended_ && have < kUtf8ByteOrderMark.size()) {
        pending_ = have;  // too little yet to tell whether it starts with a byte order mark
        continue;
      }
      std::string_view piece(raw_.get(), have);
      if (atStart_ && piece.starts_with(kUtf8ByteOrderMark)) piece.remove_prefix(kUtf8ByteOrderMark.size());
      atStart_ = false;
      const size_t used = AppendRepairedUtf8(piece, ended_, &text_);
      pending_ = piece.size() - used;
      std::copy(piece.end() - static_cast<ptrdiff_t>(pending_), piece.end(), raw_.get());
      if (used > 0) break;
    }
    lastBreak_ = text_.find_last_of("\r\n");
    return true;
  }

 private:
  const RegexStreamRead& read_;
  size_t rawSize_;
  std::unique_ptr<char[]> raw_;
  size_t pending_ = 0;  // bytes at the front of raw_ held over from the last read
  bool atStart_ = true;
  bool ended_ = false;
  std::string text_;
  size_t base_ = 0;
  size_t lastBreak_ = std::string::npos;
};

struct Compiled {
  Utf8Regex regex;
  uint32_t groups = 0;
  size_t behindBytes = 0;  // text before the search position that matching may look at
  bool lineBound = false;  // no attempt goes past a line break
};

RegexStreamResult Compile(std::string_view pattern, const RegexStreamOptions& options, Compiled* compiled) {
  std::string clean;
  AppendRepairedUtf8(pattern, true, &clean);
  const std::string translated = TranslateEcmaPatternUtf8(clean);
  compiled->lineBound = NeverMatchesLineBreak(translated);
  Utf8Regex::Options regexOptions;
  regexOptions.caseSensitive = options.caseSensitive;
  regexOptions.multiLine = options.multiLine;
  regexOptions.jitOptions = PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD;
  switch (compiled->regex.Compile(translated, regexOptions)) {
    case Utf8Regex::Outcome::Compiled:
      break;
    case Utf8Regex::Outcome::BadPattern:
      return {RegexStreamStatus::BadPattern, compiled->regex.error()};
    case Utf8Regex::Outcome::NoMemory:
      return {RegexStreamStatus::Stopped, {}};
  }
  pcre2_code* code = compiled->regex.code();
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &compiled->groups);
  uint32_t lookBehind = 0;
  pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &lookBehind);
  // A character is at most four bytes; one more character for \b and a multi-line ^.
  compiled->behindBytes = (static_cast<size_t>(lookBehind) + 2) * 4;
  return {};
}

}  // namespace

RegexStreamResult SearchRegexStream(std::string_view pattern, const RegexStreamOptions& options,
                                    const RegexStreamRead& read, const RegexStreamMatch& onMatch) {
  Compiled compiled;
  if (RegexStreamResult result = Compile(pattern, options, &compiled); result.status != RegexStreamStatus::Done)
    return result;
  pcre2_code* code = compiled.regex.code();
  pcre2_match_data* matchData = compiled.regex.matchData();
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
  const int groups = static_cast<int>(compiled.groups);
  std::vector<std::string_view> views(static_cast<size_t>(groups) + 1);

  Window window(read, std::max<size_t>(options.windowBytes, 1));
  if (!window.ReadMore()) return {RegexStreamStatus::ReadFailed, {}};
  uint32_t noJit = 0;
  size_t offset = 0;  // where the next search begins, in the whole text
  for (;;) {
    const std::string& text = window.Text();
    // Until the end has been read, reaching the end of the window asks for more text rather than
    // settling for a shorter match (or none).
    uint32_t callOptions = PCRE2_NO_UTF_CHECK | noJit;
    if (window.Base() > 0) callOptions |= PCRE2_NOTBOL;  // the window does not begin the text
    // A pattern that never takes a line break is searched without partial matching up to the
    // window's last line break: no attempt starting before it can reach the window's end.
    const size_t lastBreak = window.LastBreak();
    const bool wholeAttempts =
        window.AtEnd() || (compiled.lineBound && lastBreak != std::string::npos && lastBreak > offset - window.Base());
    if (!wholeAttempts) callOptions |= PCRE2_PARTIAL_HARD;
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset - window.Base(),
                               callOptions, matchData, compiled.regex.matchContext());
    if (!window.AtEnd() && wholeAttempts && (rc == PCRE2_ERROR_NOMATCH || (rc >= 0 && ovector[0] >= lastBreak))) {
      // Nothing starts before the last line break: the rest of the window is searched the careful way.
      offset = window.Base() + lastBreak;
      continue;
    }
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !noJit) {
      // Deep recursion of the compiled code: the interpreter keeps its backtracking on the heap.
      noJit = PCRE2_NO_JIT;
      continue;
    }
    if (rc == PCRE2_ERROR_NOMATCH && window.AtEnd()) break;
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) {
      // Nothing matches before a partial match's start (or anywhere, without one): go on from
      // there once more text is in.
      offset = rc == PCRE2_ERROR_PARTIAL ? window.Base() + ovector[0] : window.End();
      if (window.End() - offset > options.longestMatch) return {RegexStreamStatus::MatchTooLong, {}};
      if (!window.MoveOn(offset, compiled.behindBytes)) return {RegexStreamStatus::ReadFailed, {}};
      continue;
    }
    if (rc < 0) return {RegexStreamStatus::Stopped, {}};  // match limit, heap limit or another failure
    const PCRE2_SIZE start = ovector[0];
    const PCRE2_SIZE end = ovector[1];
    if (end == start && end >= text.size() && !window.AtEnd()) {
      // An empty match at the end of what was read: the character after it is needed to go on, so
      // the search is made again from here once it is in.
      offset = window.Base() + end;
      if (!window.MoveOn(offset, compiled.behindBytes)) return {RegexStreamStatus::ReadFailed, {}};
      continue;
    }
    if (end - start > options.longestMatch) return {RegexStreamStatus::MatchTooLong, {}};
    for (int g = 0; g <= groups; ++g) {
      const PCRE2_SIZE from = ovector[2 * g];
      const PCRE2_SIZE to = ovector[2 * g + 1];
      const bool unset = from == PCRE2_UNSET || to == PCRE2_UNSET || to < from;
      views[static_cast<size_t>(g)] = unset ? std::string_view() : std::string_view(text).substr(from, to - from);
    }
    onMatch(views.data(), groups);
    if (!options.global) break;
    // After an empty match the next search starts one character further on.
    if (end == start && end >= text.size()) break;
    offset = window.Base() + end + (end > start ? 0 : CharacterLength(text[end]));
  }
  return {};
}
