#pragma once

#include "text/runtime_text.h"

#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Regular expressions in the ECMAScript grammar (lazy quantifiers, \w, classes, groups, \uXXXX),
// matched on characters: a double-byte GBK character is one character for ".", classes and
// quantifiers. The dot never matches a line feed or a carriage return. A pattern that runs away
// (catastrophic backtracking) is stopped and gives no result instead of hanging.

struct RegexOptions {
  bool caseSensitive = false;
  // "^" and "$" also match at line starts and ends (CR LF, CR or LF).
  bool multiLine = true;
  // Every match rather than the first.
  bool global = true;
  // A global search stops after this many matches (0: no limit), so a pattern that matches almost
  // everywhere in a huge text cannot fill the memory with match positions.
  int maxMatches = 0;
};

// The matches of one search over a UTF-16 text. Immutable once made, so it may be shared between
// threads. Match and group numbers are 1-based; a number out of range gives an empty view and -1.
class RegexMatches {
 public:
  int MatchCount() const { return count_; }
  // Capture groups of the pattern, read from the first match: 0 when there is no match.
  int GroupCount() const { return count_ > 0 ? groups_ : 0; }
  // Capture groups of the pattern whether it matched or not.
  int PatternGroupCount() const { return groups_; }

  QStringView MatchView(int match) const { return GroupView(match, 0); }
  // Group 0 is the whole match; a group that took no part in the match is empty.
  QStringView GroupView(int match, int group) const;
  // UTF-16 index in the subject where the match or group begins; -1 for an unset group or a bad number.
  qsizetype GroupStart(int match, int group) const;
  qsizetype MatchStart(int match) const { return GroupStart(match, 0); }
  qsizetype GroupLength(int match, int group) const;
  const QString& Subject() const { return subject_; }

 private:
  friend class RegexMatchesBuilder;
  QString subject_;
  int groups_ = 0;
  int count_ = 0;
  // (groups + 1) start/end pairs per match, UTF-16 indexes; -1 for an unset group.
  std::vector<int32_t> spans_;
};

// Runs a search over a Qt text (the regex tester's entry point; no GBK round trips). Returns null for
// an invalid pattern, a search stopped by the match limit, or when *cancel turns true.
// `errorMessage`, when given, receives the engine's complaint about an invalid pattern.
std::shared_ptr<const RegexMatches> RegexSearch(const QString& pattern, const QString& subject,
                                                RegexOptions options = {}, const std::atomic<bool>* cancel = nullptr,
                                                QString* errorMessage = nullptr);

// Appends `replacement` for one match (1-based) to `out`, its references expanded as the regex
// object's Replace does: $1..$99 (two digits when they name a group), $&, $`, $', $$; any other "$"
// stays as it is. The find bar's replace uses it too, so both give the same text.
void AppendExpandedReplacement(QString& out, const RegexMatches& matches, int match, QStringView replacement);

// The program's regular-expression object over GBK texts. Copies share the result of the last search
// (it never changes once made); use one object per thread.
class RegexObject {
 public:
  RegexObject() = default;

  // Searches the subject; true when the pattern was accepted and ran (also when nothing matched).
  // With quoteSubstitution every "#引号" of the pattern stands for a double quote.
  bool Search(std::string_view pattern, std::string_view subject, bool caseSensitive = false, bool multiLine = true,
              bool global = true, bool quoteSubstitution = false);
  // The pattern in force (after quote substitution); empty before the first search.
  RuntimeText GetPattern() const { return pattern_; }
  // The subject of the last search with its matches replaced ($1..$99, $&, $`, $', $$); empty when
  // there is no result.
  RuntimeText Replace(std::string_view replacement) const;
  int MatchCount() const;
  // The text of a match; `position`, when given, receives its 0-based byte offset in the subject.
  RuntimeText MatchText(int match, int* position = nullptr) const;
  // The text of a capture group; `position` receives the byte offset of the first occurrence of that
  // text at or after the start of its match. A bad number gives empty text and position -1.
  RuntimeText GroupText(int match, int group, int* position = nullptr) const;
  // Capture groups, read from the first match: 0 without a match.
  int GroupCount() const;

  // The result of the last search (null when there is none).
  std::shared_ptr<const RegexMatches> Matches() const;

 private:
  struct Result;
  RuntimeText pattern_;
  std::shared_ptr<const Result> result_;
};
