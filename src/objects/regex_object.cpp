#include "objects/regex_object.h"

#include "text/qt_codecs.h"
#include "text/ecma_pattern.h"
#include "text/text_helpers.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <mutex>
#include <string>

// The engine is PCRE2 on UTF-16, with the pattern rewriting and options the regex command shares
// (text/ecma_pattern.h).

namespace {

bool IsOctal(char16_t c) { return c >= u'0' && c <= u'7'; }

struct JitStack {
  pcre2_jit_stack* stack = pcre2_jit_stack_create(kEcmaJitStackStart, kEcmaJitStackMax, nullptr);
  ~JitStack() {
    if (stack) pcre2_jit_stack_free(stack);
  }
};

pcre2_jit_stack* ThreadJitStack() {
  thread_local JitStack jit;
  return jit.stack;
}

template <typename T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* value) : p(value) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (p) Free(p);
  }
};

// A lone surrogate would make the whole subject invalid UTF-16; it becomes U+FFFD (same length, so
// every index stays where it was).
QString WellFormed(const QString& text) {
  const qsizetype n = text.size();
  const QChar* units = text.constData();
  QString fixed;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = units[i].unicode();
    if (u < 0xD800 || u >= 0xE000) continue;
    bool paired = u < 0xDC00 && i + 1 < n && units[i + 1].unicode() >= 0xDC00 && units[i + 1].unicode() < 0xE000;
    if (paired) {
      ++i;
      continue;
    }
    if (fixed.isNull()) fixed = text;
    fixed[i] = QChar(0xFFFD);
  }
  return fixed.isNull() ? text : fixed;
}

bool HasSurrogate(QStringView text) {
  for (QChar c : text)
    if (c.isSurrogate()) return true;
  return false;
}

// Whether a pattern may name a character above U+007F, literally or by an escape (\uXXXX, \xXX,
// \u{...}, an octal escape from \200 on). Conservative: an escape it cannot read counts as yes.
bool NamesNonAscii(QStringView pattern) {
  auto hexValue = [&](qsizetype from, qsizetype digits) -> long {
    if (from + digits > pattern.size()) return -1;
    bool ok = false;
    long value = pattern.mid(from, digits).toString().toLong(&ok, 16);
    return ok ? value : -1;
  };
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i].unicode();
    if (c >= 0x80) return true;
    if (c != u'\\' || i + 1 >= pattern.size()) continue;
    const char16_t d = pattern[++i].unicode();
    if ((d == u'u' || d == u'x') && i + 1 < pattern.size() && pattern[i + 1] == u'{') return true;
    if (d == u'u' && hexValue(i + 1, 4) >= 0x80) return true;
    if (d == u'x' && hexValue(i + 1, 2) >= 0x80) return true;
    if (d >= u'2' && d <= u'3' && i + 2 < pattern.size() && IsOctal(pattern[i + 1].unicode()) &&
        IsOctal(pattern[i + 2].unicode()))
      return true;
  }
  return false;
}

// UTF mode costs a lot on lazy quantifiers (the engine steps character by character, watching for
// surrogate pairs: ten times slower on a note-list page). Without surrogates on either side, a code
// unit is a character and both modes match alike, except that caseless matching folds non-ASCII
// letters only in UTF mode: so UTF mode is kept when a caseless pattern names such a letter.
bool NeedsUtfMode(QStringView pattern, QStringView subject, bool caseSensitive) {
  if (HasSurrogate(pattern) || HasSurrogate(subject)) return true;
  return !caseSensitive && NamesNonAscii(pattern);
}

}  // namespace

class RegexMatchesBuilder {
 public:
  static std::shared_ptr<RegexMatches> Make(QString subject, int groups) {
    auto m = std::make_shared<RegexMatches>();
    m->subject_ = std::move(subject);
    m->groups_ = groups;
    return m;
  }
  static void Add(RegexMatches& m, const PCRE2_SIZE* ovector) {
    for (int k = 0; k <= m.groups_; ++k) {
      PCRE2_SIZE start = ovector[2 * k];
      PCRE2_SIZE end = ovector[2 * k + 1];
      bool unset = start == PCRE2_UNSET || end == PCRE2_UNSET || end < start;
      m.spans_.push_back(unset ? -1 : static_cast<int32_t>(start));
      m.spans_.push_back(unset ? -1 : static_cast<int32_t>(end));
    }
    ++m.count_;
  }
};

QStringView RegexMatches::GroupView(int match, int group) const {
  const qsizetype start = GroupStart(match, group);
  if (start < 0) return {};
  return QStringView(subject_).mid(start, GroupLength(match, group));
}

qsizetype RegexMatches::GroupStart(int match, int group) const {
  if (match < 1 || match > count_ || group < 0 || group > groups_) return -1;
  return spans_[static_cast<size_t>((match - 1) * (groups_ + 1) + group) * 2];
}

qsizetype RegexMatches::GroupLength(int match, int group) const {
  const qsizetype start = GroupStart(match, group);
  if (start < 0) return 0;
  return spans_[static_cast<size_t>((match - 1) * (groups_ + 1) + group) * 2 + 1] - start;
}

namespace {

// `subjectFromGbk`: the subject was decoded from GBK, so it holds no surrogate at all and the scans
// for them can be skipped.
std::shared_ptr<const RegexMatches> SearchText(const QString& pattern, const QString& subjectText, RegexOptions options,
                                               const std::atomic<bool>* cancel, QString* errorMessage,
                                               bool subjectFromGbk) {
  const std::u16string translated = TranslateEcmaPattern(
      std::u16string_view(reinterpret_cast<const char16_t*>(pattern.utf16()), static_cast<size_t>(pattern.size())));
  Owned<pcre2_compile_context, pcre2_compile_context_free> compileContext(pcre2_compile_context_create(nullptr));
  if (!compileContext.p) return nullptr;
  pcre2_set_newline(compileContext.p, EcmaNewline());
  pcre2_set_compile_extra_options(compileContext.p, EcmaExtraCompileOptions());

  const QString subject = subjectFromGbk ? subjectText : WellFormed(subjectText);
  uint32_t flags = EcmaCompileOptions(options.caseSensitive, options.multiLine);
  if (NeedsUtfMode(pattern, subjectFromGbk ? QStringView() : QStringView(subject), options.caseSensitive))
    flags |= PCRE2_UTF;

  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  Owned<pcre2_code, pcre2_code_free> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()),
                                                        translated.size(), flags, &errorCode, &errorOffset,
                                                        compileContext.p));
  if (!code.p) {
    if (errorMessage) {
      PCRE2_UCHAR buffer[256];
      int n = pcre2_get_error_message(errorCode, buffer, 256);
      *errorMessage = n > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n) : QString();
    }
    return nullptr;
  }
  pcre2_jit_compile(code.p, PCRE2_JIT_COMPLETE);  // without JIT the interpreter runs the same pattern

  uint32_t captureCount = 0;
  pcre2_pattern_info(code.p, PCRE2_INFO_CAPTURECOUNT, &captureCount);
  Owned<pcre2_match_data, pcre2_match_data_free> matchData(pcre2_match_data_create_from_pattern(code.p, nullptr));
  Owned<pcre2_match_context, pcre2_match_context_free> matchContext(pcre2_match_context_create(nullptr));
  if (!matchData.p || !matchContext.p) return nullptr;
  pcre2_set_match_limit(matchContext.p, kEcmaMatchLimit);
  pcre2_set_heap_limit(matchContext.p, kEcmaHeapLimitKib);
  if (pcre2_jit_stack* stack = ThreadJitStack()) pcre2_jit_stack_assign(matchContext.p, nullptr, stack);

  std::shared_ptr<RegexMatches> result = RegexMatchesBuilder::Make(subject, static_cast<int>(captureCount));
  const auto* units = reinterpret_cast<PCRE2_SPTR>(subject.utf16());
  const PCRE2_SIZE length = static_cast<PCRE2_SIZE>(subject.size());
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData.p);

  // The first call checks the subject is valid UTF-16; later calls skip that check, which would
  // otherwise read the whole subject again for every match.
  uint32_t callOptions = 0;
  PCRE2_SIZE offset = 0;
  for (uint32_t round = 1;; ++round) {
    if (cancel && (round & 1023) == 0 && cancel->load(std::memory_order_relaxed)) return nullptr;
    int rc = pcre2_match(code.p, units, length, offset, callOptions, matchData.p, matchContext.p);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
      // Deep recursion of the compiled code: the interpreter keeps its backtracking on the heap.
      callOptions |= PCRE2_NO_JIT;
      rc = pcre2_match(code.p, units, length, offset, callOptions, matchData.p, matchContext.p);
    }
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) return nullptr;  // match limit, heap limit or another failure: no result
    callOptions |= PCRE2_NO_UTF_CHECK;
    RegexMatchesBuilder::Add(*result, ovector);
    if (!options.global || result->MatchCount() == options.maxMatches) break;
    PCRE2_SIZE start = ovector[0];
    PCRE2_SIZE end = ovector[1];
    if (end > start) {
      offset = end;
      continue;
    }
    // After an empty match the next search starts one character further on.
    if (end >= length) break;
    offset = end + 1;
    if (offset < length && subject.at(static_cast<qsizetype>(end)).isHighSurrogate() &&
        subject.at(static_cast<qsizetype>(offset)).isLowSurrogate())
      ++offset;
  }
  return result;
}

}  // namespace

std::shared_ptr<const RegexMatches> RegexSearch(const QString& pattern, const QString& subject, RegexOptions options,
                                                const std::atomic<bool>* cancel, QString* errorMessage) {
  return SearchText(pattern, subject, options, cancel, errorMessage, false);
}

struct RegexObject::Result {
  std::shared_ptr<const RegexMatches> matches;
  RuntimeText subject;
  // Byte offset in `subject` of every UTF-16 unit of the decoded subject, made on the first request.
  mutable std::once_flag offsetsMade;
  mutable std::vector<uint32_t> offsets;

  int ByteOffset(qsizetype unit) const {
    std::call_once(offsetsMade, [this] { GbkToQString(subject, &offsets); });
    if (unit < 0 || static_cast<size_t>(unit) >= offsets.size()) return -1;
    return static_cast<int>(offsets[static_cast<size_t>(unit)]);
  }
};

namespace {

std::string_view UpToZero(std::string_view s) {
  size_t zero = s.find('\0');
  return zero == std::string_view::npos ? s : s.substr(0, zero);
}

}  // namespace

bool RegexObject::Search(std::string_view pattern, std::string_view subject, bool caseSensitive, bool multiLine,
                         bool global, bool quoteSubstitution) {
  result_.reset();
  pattern = UpToZero(pattern);
  subject = UpToZero(subject);
  pattern_ = quoteSubstitution ? ReplaceQuoteMarker(pattern) : RuntimeText(pattern);
  RegexOptions options;
  options.caseSensitive = caseSensitive;
  options.multiLine = multiLine;
  options.global = global;
  std::shared_ptr<const RegexMatches> matches =
      SearchText(GbkToQString(pattern_), GbkToQString(subject), options, nullptr, nullptr, true);
  if (!matches) return false;
  auto result = std::make_shared<Result>();
  result->matches = std::move(matches);
  result->subject = RuntimeText(subject);
  result_ = std::move(result);
  return true;
}

std::shared_ptr<const RegexMatches> RegexObject::Matches() const { return result_ ? result_->matches : nullptr; }

int RegexObject::MatchCount() const { return result_ ? result_->matches->MatchCount() : 0; }

int RegexObject::GroupCount() const { return result_ ? result_->matches->GroupCount() : 0; }

RuntimeText RegexObject::MatchText(int match, int* position) const {
  if (position) *position = -1;
  if (!result_ || match < 1 || match > result_->matches->MatchCount()) return {};
  if (position) *position = result_->ByteOffset(result_->matches->MatchStart(match));
  return QStringToGbk(result_->matches->MatchView(match));
}

RuntimeText RegexObject::GroupText(int match, int group, int* position) const {
  if (position) *position = -1;
  if (!result_ || match < 1 || match > result_->matches->MatchCount() || group < 1 ||
      group > result_->matches->GroupCount())
    return {};
  RuntimeText text = QStringToGbk(result_->matches->GroupView(match, group));
  if (position) {
    // Where the group's text first occurs from the start of its match on.
    const int matchStart = result_->ByteOffset(result_->matches->MatchStart(match));
    size_t found = result_->subject.find(text, static_cast<size_t>(matchStart));
    *position = found == std::string::npos ? -1 : static_cast<int>(found);
  }
  return text;
}

RuntimeText RegexObject::Replace(std::string_view replacement) const {
  if (!result_) return {};
  const RegexMatches& m = *result_->matches;
  const QString& subject = m.Subject();
  const QString with = GbkToQString(UpToZero(replacement));
  QString out;
  out.reserve(subject.size());
  qsizetype last = 0;
  for (int i = 1; i <= m.MatchCount(); ++i) {
    const qsizetype start = m.MatchStart(i);
    out += QStringView(subject).mid(last, start - last);
    AppendExpandedReplacement(out, m, i, with);
    last = start + m.GroupLength(i, 0);
  }
  out += QStringView(subject).mid(last);
  return QStringToGbk(out);
}

void AppendExpandedReplacement(QString& out, const RegexMatches& m, int match, QStringView with) {
  const QString& subject = m.Subject();
  const int groups = m.PatternGroupCount();
  const qsizetype start = m.MatchStart(match);
  const qsizetype end = start + m.GroupLength(match, 0);
  for (qsizetype k = 0; k < with.size(); ++k) {
    const QChar c = with[k];
    if (c != u'$' || k + 1 >= with.size()) {
      out += c;
      continue;
    }
    const QChar d = with[k + 1];
    if (d == u'$') {
      out += u'$';
      ++k;
    } else if (d == u'&') {
      out += m.MatchView(match);
      ++k;
    } else if (d == u'`') {
      out += QStringView(subject).left(start);
      ++k;
    } else if (d == u'\'') {
      out += QStringView(subject).mid(end);
      ++k;
    } else if (d.isDigit() && d.unicode() < 0x80) {
      // Two digits when they name a group, else one digit when it does, else the text as it is.
      int one = d.unicode() - u'0';
      int two = -1;
      if (k + 2 < with.size() && with[k + 2].unicode() >= u'0' && with[k + 2].unicode() <= u'9')
        two = one * 10 + (with[k + 2].unicode() - u'0');
      if (two >= 1 && two <= groups) {
        out += m.GroupView(match, two);
        k += 2;
      } else if (one >= 1 && one <= groups) {
        out += m.GroupView(match, one);
        k += 1;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
}
