#include "notes/text_find.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <QCoreApplication>

namespace {

// Beyond this many replacements the new text is put in whole: a cursor edit per match costs the
// document a change each, which adds up to seconds on a large note.
constexpr int kEditsBeforeWholeText = 1000;

char32_t CodePointAt(QStringView text, qsizetype at) {
  if (at < 0 || at >= text.size()) return 0;
  const QChar c = text[at];
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
    return QChar::surrogateToUcs4(c, text[at + 1]);
  return c.unicode();
}

// The character that ends just before `at`.
char32_t CodePointBefore(QStringView text, qsizetype at) {
  if (at <= 0 || at > text.size()) return 0;
  const QChar c = text[at - 1];
  if (c.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate()) return QChar::surrogateToUcs4(text[at - 2], c);
  return c.unicode();
}

FindResult FindPlain(const FindQuery& query, const QString& text, const std::atomic<bool>* cancel, int cap) {
  FindResult result;
  const Qt::CaseSensitivity sensitivity = query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const qsizetype length = query.pattern.size();
  qsizetype from = 0;
  for (unsigned round = 1;; ++round) {
    if (cancel && (round & 1023) == 0 && cancel->load(std::memory_order_relaxed)) return {};
    const qsizetype at = QStringView(text).indexOf(query.pattern, from, sensitivity);
    if (at < 0) break;
    // A candidate inside a longer word may overlap a whole word further on: look again one on.
    if (query.wholeWord && !StandsAsWholeWord(text, at, length)) {
      from = at + 1;
      continue;
    }
    if (static_cast<int>(result.matches.size()) == cap) {
      result.capped = true;
      break;
    }
    result.matches.push_back({at, length, 0});
    from = at + length;
  }
  return result;
}

FindResult FindRegex(const FindQuery& query, const QString& text, const std::atomic<bool>* cancel, int cap) {
  FindResult result;
  RegexOptions options;
  options.caseSensitive = query.matchCase;
  options.multiLine = true;
  options.global = true;
  // One more than kept, to tell a text with exactly `cap` matches from one with more.
  options.maxMatches = cap + 1;
  QString complaint;
  result.regex = RegexSearch(query.pattern, text, options, cancel, &complaint);
  if (!result.regex) {
    if (cancel && cancel->load()) return {};
    result.error = complaint.isEmpty() ? QCoreApplication::translate("FindBar", "正则表达式匹配步骤过多，已放弃")
                                       : QCoreApplication::translate("FindBar", "正则表达式有误：") + complaint;
    return result;
  }
  // The engine's cap counts matches before the whole-word rule drops any: past it, more may follow.
  const RegexMatches& found = *result.regex;
  result.capped = found.MatchCount() > cap;
  for (int i = 1; i <= found.MatchCount(); ++i) {
    const qsizetype start = found.MatchStart(i);
    const qsizetype length = found.GroupLength(i, 0);
    if (query.wholeWord && !StandsAsWholeWord(text, start, length)) continue;
    if (static_cast<int>(result.matches.size()) == cap) {
      result.capped = true;
      break;
    }
    result.matches.push_back({start, length, i});
  }
  return result;
}

}  // namespace

FindResult FindAllMatches(const FindQuery& query, const QString& text, const std::atomic<bool>* cancel, int cap) {
  if (query.pattern.isEmpty()) return {};
  return query.regex ? FindRegex(query, text, cancel, cap) : FindPlain(query, text, cancel, cap);
}

bool IsWordCharacter(char32_t c) {
  if (c == U'_') return true;
  return c != 0 && QChar::isLetterOrNumber(c);
}

bool StandsAsWholeWord(QStringView text, qsizetype start, qsizetype length) {
  if (length <= 0) return true;
  const qsizetype end = start + length;
  if (IsWordCharacter(CodePointAt(text, start)) && IsWordCharacter(CodePointBefore(text, start))) return false;
  if (IsWordCharacter(CodePointBefore(text, end)) && IsWordCharacter(CodePointAt(text, end))) return false;
  return true;
}

int MatchAtSelection(const std::vector<FoundMatch>& matches, qsizetype selectionStart, qsizetype selectionEnd) {
  auto it = std::lower_bound(matches.begin(), matches.end(), selectionStart,
                             [](const FoundMatch& m, qsizetype at) { return m.start < at; });
  if (it == matches.end() || it->start != selectionStart || it->start + it->length != selectionEnd) return -1;
  return static_cast<int>(it - matches.begin());
}

FindStep NextMatch(const std::vector<FoundMatch>& matches, qsizetype selectionStart, qsizetype selectionEnd,
                   bool wrap) {
  if (matches.empty()) return {};
  // Matches do not overlap, so their starts and their ends both rise.
  auto it = std::lower_bound(matches.begin(), matches.end(), selectionEnd,
                             [](const FoundMatch& m, qsizetype at) { return m.start < at; });
  // An empty selection that is itself an empty match: the step goes past it.
  if (it != matches.end() && it->start == selectionStart && it->start + it->length == selectionEnd) ++it;
  if (it != matches.end()) return {static_cast<int>(it - matches.begin()), false};
  if (!wrap) return {};
  return {0, true};
}

FindStep PreviousMatch(const std::vector<FoundMatch>& matches, qsizetype selectionStart, qsizetype selectionEnd,
                       bool wrap) {
  if (matches.empty()) return {};
  // The first match ending after the selection's start; the one before it is the candidate.
  auto it = std::upper_bound(matches.begin(), matches.end(), selectionStart,
                             [](qsizetype at, const FoundMatch& m) { return at < m.start + m.length; });
  while (it != matches.begin()) {
    --it;
    if (it->start == selectionStart && it->start + it->length == selectionEnd) continue;
    return {static_cast<int>(it - matches.begin()), false};
  }
  if (!wrap) return {};
  return {static_cast<int>(matches.size()) - 1, true};
}

QString ReplacementText(const FindResult& result, int index, QStringView replacement) {
  if (index < 0 || index >= static_cast<int>(result.matches.size())) return {};
  const FoundMatch& match = result.matches[static_cast<size_t>(index)];
  if (!result.regex || match.regexMatch == 0) return replacement.toString();
  QString out;
  AppendExpandedReplacement(out, *result.regex, match.regexMatch, replacement);
  return out;
}

int ReplaceAllMatches(QTextDocument& document, const FindResult& result, QStringView replacement) {
  const int count = static_cast<int>(result.matches.size());
  if (count == 0) return 0;
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  if (count <= kEditsBeforeWholeText) {
    // From the last to the first, so the positions still to come stay where they were found.
    for (int i = count - 1; i >= 0; --i) {
      const FoundMatch& match = result.matches[static_cast<size_t>(i)];
      cursor.setPosition(static_cast<int>(match.start));
      cursor.setPosition(static_cast<int>(match.start + match.length), QTextCursor::KeepAnchor);
      cursor.insertText(ReplacementText(result, i, replacement));
    }
  } else {
    const QString text = document.toRawText();
    QString replaced;
    replaced.reserve(text.size());
    qsizetype last = 0;
    for (int i = 0; i < count; ++i) {
      const FoundMatch& match = result.matches[static_cast<size_t>(i)];
      replaced += QStringView(text).mid(last, match.start - last);
      replaced += ReplacementText(result, i, replacement);
      last = match.start + match.length;
    }
    replaced += QStringView(text).mid(last);
    cursor.select(QTextCursor::Document);
    cursor.insertText(replaced);
  }
  cursor.endEditBlock();
  return count;
}
