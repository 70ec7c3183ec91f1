#pragma once

#include "objects/regex_object.h"

#include <QString>
#include <QStringView>
#include <atomic>
#include <memory>
#include <vector>

class QTextDocument;

// Finding and replacing in one text, the work of the editor's find bar without the bar: every match
// of a query, the step to the next or previous one from a selection, and the replacements. Positions
// are UTF-16 indexes of the text, which are the editor's cursor positions when the text is the
// editor's own (EditorTextFromRaw: every line break one character).

struct FindQuery {
  QString pattern;
  bool regex = false;  // the regex object's syntax, "^" and "$" at every line
  bool matchCase = false;
  bool wholeWord = false;

  bool operator==(const FindQuery&) const = default;
};

struct FoundMatch {
  qsizetype start = 0;
  qsizetype length = 0;
  int regexMatch = 0;  // the match's number in FindResult::regex (1-based); 0 for plain text
};

// At most this many matches are kept: past it the count shows "N+" and the steps go round the first N.
inline constexpr int kMaxFoundMatches = 1'000'000;

struct FindResult {
  std::vector<FoundMatch> matches;
  // The regex search behind the matches, for the group references of a replacement.
  std::shared_ptr<const RegexMatches> regex;
  bool capped = false;  // the search stopped at the cap: more matches may follow
  // The pattern was refused or gave up (runaway backtracking): no matches, and why.
  QString error;
};

// Every match of the query in `text`, left to right and not overlapping. An empty pattern finds
// nothing. A regex may match empty text (a line start): such a match is kept, so that replacing it
// inserts. Stops early, with no matches, once *cancel turns true.
FindResult FindAllMatches(const FindQuery& query, const QString& text, const std::atomic<bool>* cancel = nullptr,
                          int cap = kMaxFoundMatches);

// Letters (Chinese characters included), digits and "_" make up words.
bool IsWordCharacter(char32_t c);
// A match is a whole word when no word character continues it across either end: where the match
// begins (ends) with a word character, the character before (after) it is not one.
bool StandsAsWholeWord(QStringView text, qsizetype start, qsizetype length);

// The match the selection [selectionStart, selectionEnd) is exactly, or -1.
int MatchAtSelection(const std::vector<FoundMatch>& matches, qsizetype selectionStart, qsizetype selectionEnd);

struct FindStep {
  int index = -1;        // the match to select; -1: none in that direction
  bool wrapped = false;  // found by going round the text's end (or start)
};
// The first match after the selection (starting at or after its end, and not the selection itself);
// with `wrap`, the first of the text when none follows.
FindStep NextMatch(const std::vector<FoundMatch>& matches, qsizetype selectionStart, qsizetype selectionEnd, bool wrap);
// The last match before the selection (ending at or before its start, and not the selection itself);
// with `wrap`, the last of the text when none comes before.
FindStep PreviousMatch(const std::vector<FoundMatch>& matches, qsizetype selectionStart, qsizetype selectionEnd,
                       bool wrap);

// The text that replaces match `index`: the replacement as it is for plain text, with $1, $&, ...
// expanded (AppendExpandedReplacement) for a regex.
QString ReplacementText(const FindResult& result, int index, QStringView replacement);

// Replaces every match of `result` (found in the document's current text) as one undoable edit: one
// undo brings the whole text back. Returns how many were replaced.
int ReplaceAllMatches(QTextDocument& document, const FindResult& result, QStringView replacement);
