/*
 * Tests the find and replace helpers on plain strings and on a QTextDocument set up like the
 * editor's. FindAllMatches turns a FindQuery into matches, each given as a start and a length. The
 * result also carries an error text and a capped flag, and the call takes an optional cancel flag.
 * NextMatch, PreviousMatch and MatchAtSelection pick among those matches from a selection, while
 * ReplacementText and ReplaceAllMatches turn them into new text. Spans flattens a result so that
 * each table row compares as one string.
 */
#include "notes/text_find.h"

#include "notes/note_autosave.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <string>

namespace {

// The matches as "start+length" joined by spaces, or "error" when the query was refused.
std::string Spans(const FindResult& result) {
  // The error is checked first, so a refused query reads as error whatever the matches hold.
  if (!result.error.isEmpty()) return "error";
  std::string out;
  for (const FoundMatch& m : result.matches) {
    if (!out.empty()) out += ' ';
    // A match of two units at offset 3 gives 3+2, and no matches give the empty string.
    out += std::to_string(m.start) + '+' + std::to_string(m.length);
  }
  return out;
}

FindQuery Plain(const QString& pattern, bool matchCase = false, bool wholeWord = false) {
  return {pattern, false, matchCase, wholeWord};
}
FindQuery Regex(const QString& pattern, bool matchCase = false, bool wholeWord = false) {
  return {pattern, true, matchCase, wholeWord};
}

// A document laid out as the editor lays out its own, holding `text`.
struct Document {
  QTextDocument document;
  explicit Document(const QString& text) {
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setPlainText(text);
  }
  // Read through toRawText, which, unlike toPlainText, keeps the no-break space that the last test
  // relies on.
  QString Text() const { return EditorTextFromRaw(document.toRawText()); }
};

TEST(FindAllMatches, PlainAndRegexQueries) {
  struct Case {
    const char* name;
    FindQuery query;
    QString text;
    std::string spans;
  };
  // Offsets count UTF-16 units, and the letter outside the BMP takes two, so the free ab after it
  // starts at 5. In the cat row the hits inside concat, cats and cat_ are dropped, so an
  // underscore joins a word while a full stop ends one.
  const Case cases[] = {
      {"ignores case by default", Plain("ab"), "Ab aB ab", "0+2 3+2 6+2"},
      {"matches case when asked", Plain("ab", true), "Ab aB ab", "6+2"},
      {"does not overlap", Plain("aa"), "aaaaa", "0+2 2+2"},
      {"Chinese", Plain("笔记"), "我的笔记，笔记本", "2+2 5+2"},
      {"empty pattern finds nothing", Plain(""), "abc", ""},
      {"finds across a line break", Plain("a\nb"), "a\nb a b", "0+3"},
      {"whole word skips parts of words", Plain("cat", false, true), "cat concat cats cat_ cat.", "0+3 21+3"},
      {"whole word: Chinese characters are letters", Plain("笔记", false, true), "笔记本 笔记", "4+2"},
      // The first candidate sits inside "aaa"; the whole word further on is still found.
      {"whole word after a rejected overlap", Plain("aa", false, true), "aaa aa", "4+2"},
      {"whole word: a letter outside the BMP joins the word", Plain("ab", false, true),
       QString::fromUtf8("\xF0\xA0\x80\x80"
                         "ab ab"),
       "5+2"},
      {"whole word: an emoji is no letter", Plain("ab", false, true),
       QString::fromUtf8("\xF0\x9F\x98\x80"
                         "ab"),
       "2+2"},
      {"whole word around punctuation in the pattern", Plain("-x", false, true), "a-x -xy -x", "1+2 8+2"},
      {"regex groups and classes", Regex("(\\w+)@(\\w+)"), "a@b, cc@dd", "0+3 5+5"},
      {"regex ignores case by default", Regex("ab"), "AB", "0+2"},
      {"regex matches case when asked", Regex("ab", true), "AB ab", "3+2"},
      {"regex anchors work at every line", Regex("^\\w"), "ab\ncd\n\nef", "0+1 3+1 7+1"},
      {"regex empty matches are kept", Regex("^"), "a\nb", "0+0 2+0"},
      {"regex ECMAScript escape", Regex("\\u7B14"), "笔记", "0+1"},
      {"regex whole word", Regex("a\\w?", false, true), "ab a abc", "0+2 3+1"},
      {"regex the dot stops at a line break", Regex("a.*"), "ab\nac", "0+2 3+2"},
      {"regex invalid pattern", Regex("(a"), "a", "error"},
  };
  for (const Case& c : cases) EXPECT_EQ(Spans(FindAllMatches(c.query, c.text)), c.spans) << c.name;
}

TEST(FindAllMatches, ErrorsSayWhy) {
  FindResult refused = FindAllMatches(Regex("a)"), QStringLiteral("a"));
  // Only the fixed prefix is compared, not the wording after it.
  EXPECT_TRUE(refused.error.startsWith(QStringLiteral("正则表达式有误："))) << refused.error.toStdString();

  // Backtracking that would take ages gives up with a message of its own.
  FindResult runaway = FindAllMatches(Regex("^(a|a)*$"), QString(60, u'a') + u'!');
  // The nested alternation over sixty a's ending in ! makes backtracking grow exponentially. The
  // search gives up with no matches and a message of its own.
  EXPECT_TRUE(runaway.matches.empty());
  EXPECT_EQ(runaway.error, QStringLiteral("正则表达式匹配步骤过多，已放弃"));
}

TEST(FindAllMatches, CapKeepsTheFirstMatchesAndSaysMoreFollow) {
  const QString text(10, u'a');
  for (const FindQuery& query : {Plain("a"), Regex("a")}) {
    // The third argument is the cancel flag, null here, and the fourth is the cap. Ten matches
    // under a cap of ten are not capped, while a cap of four keeps the first four and sets capped.
    FindResult exact = FindAllMatches(query, text, nullptr, 10);
    EXPECT_EQ(exact.matches.size(), 10u);
    EXPECT_FALSE(exact.capped);
    FindResult capped = FindAllMatches(query, text, nullptr, 4);
    EXPECT_EQ(Spans(capped), "0+1 1+1 2+1 3+1");
    EXPECT_TRUE(capped.capped);
  }
  // Candidates the whole-word rule drops do not count towards the cap.
  FindResult words = FindAllMatches(Plain("a", false, true), QStringLiteral("ba ba ba a a"), nullptr, 2);
  EXPECT_EQ(Spans(words), "9+1 11+1");
  EXPECT_FALSE(words.capped);
}

TEST(FindAllMatches, CancelledSearchGivesNothing) {
  // The flag is set before the call, so both paths return nothing over a text that holds 100000
  // matches.
  std::atomic<bool> cancel{true};
  const QString text(100000, u'a');
  EXPECT_TRUE(FindAllMatches(Plain("a"), text, &cancel).matches.empty());
  FindResult regex = FindAllMatches(Regex("a"), text, &cancel);
  EXPECT_TRUE(regex.matches.empty());
  EXPECT_TRUE(regex.error.isEmpty());  // cancelled is not failed
}

TEST(FindSteps, NextAndPreviousFromASelection) {
  // "ab" at 0, 4 and 8 of "ab  ab  ab".
  const std::vector<FoundMatch> m = {{0, 2, 0}, {4, 2, 0}, {8, 2, 0}};
  struct Case {
    const char* name;
    qsizetype from, to;
    bool wrap;
    int next;
    bool nextWrapped;
    int previous;
    bool previousWrapped;
  };
  // As these rows show, next is the first match starting at or after the selection end, and
  // previous is the last match ending at or before its start. For example, the caret at 5, inside
  // 4+2, gives next 2 and previous 0. When no match lies on that side, wrap goes round and sets
  // wrapped.
  const Case cases[] = {
      {"caret at the start", 0, 0, true, 0, false, 2, true},
      {"on the first match", 0, 2, true, 1, false, 2, true},
      {"on the middle match", 4, 6, true, 2, false, 0, false},
      {"on the last match", 8, 10, true, 0, true, 1, false},
      {"on the last match, no wrap", 8, 10, false, -1, false, 1, false},
      {"caret inside a match", 5, 5, true, 2, false, 0, false},
      {"caret between matches", 3, 3, false, 1, false, 0, false},
      {"caret at the end, no wrap", 10, 10, false, -1, false, 2, false},
  };
  for (const Case& c : cases) {
    const FindStep next = NextMatch(m, c.from, c.to, c.wrap);
    EXPECT_EQ(next.index, c.next) << c.name;
    EXPECT_EQ(next.wrapped, c.nextWrapped) << c.name;
    const FindStep previous = PreviousMatch(m, c.from, c.to, c.wrap);
    EXPECT_EQ(previous.index, c.previous) << c.name;
    EXPECT_EQ(previous.wrapped, c.previousWrapped) << c.name;
  }
  // Only an exact cover counts: 4 to 6 is match 1, while 4 to 5 is only part of it.
  EXPECT_EQ(MatchAtSelection(m, 4, 6), 1);
  EXPECT_EQ(MatchAtSelection(m, 4, 5), -1);
  EXPECT_EQ(NextMatch({}, 0, 0, true).index, -1);
  EXPECT_EQ(PreviousMatch({}, 0, 0, true).index, -1);
}

// Empty matches (a line start) never hold the steps in place.
TEST(FindSteps, EmptyMatchesAreSteppedOver) {
  const FindResult starts = FindAllMatches(Regex("^"), QStringLiteral("a\nb\nc"));
  ASSERT_EQ(Spans(starts), "0+0 2+0 4+0");
  // The empty match at the caret is not taken, so next goes on to 4 and previous goes back to 0.
  // At the ends the steps wrap.
  EXPECT_EQ(NextMatch(starts.matches, 2, 2, false).index, 2);
  EXPECT_EQ(PreviousMatch(starts.matches, 2, 2, false).index, 0);
  EXPECT_EQ(NextMatch(starts.matches, 4, 4, true).index, 0);
  EXPECT_EQ(PreviousMatch(starts.matches, 0, 0, true).index, 2);
}

TEST(Replacement, GroupReferencesInRegexModeOnly) {
  const QString text = QStringLiteral("mail a@b and cc@dd");
  const FindResult regex = FindAllMatches(Regex("(\\w+)@(\\w+)"), text);
  ASSERT_EQ(regex.matches.size(), 2u);
  // Row 1 is cc@dd: $2 and $1 take its groups, $& takes the whole match and $$ gives one dollar,
  // while $3 names no group and stays as typed.
  EXPECT_EQ(ReplacementText(regex, 1, u"$2 at $1 ($&) $$ $3"), QStringLiteral("dd at cc (cc@dd) $ $3"));
  const FindResult plain = FindAllMatches(Plain("a@b"), text);
  // A plain query takes the replacement literally, and an index past the matches gives a null
  // QString.
  EXPECT_EQ(ReplacementText(plain, 0, u"$1$&"), QStringLiteral("$1$&"));
  EXPECT_EQ(ReplacementText(plain, 5, u"x"), QString());
}

TEST(ReplaceAllMatches, OneUndoBringsTheTextBack) {
  struct Case {
    const char* name;
    FindQuery query;
    QString text, replacement, expected;
  };
  const Case cases[] = {
      {"plain", Plain("cat"), "cat Cat\ncat", "dog", "dog dog\ndog"},
      {"longer and shorter", Plain("ab"), "ab-ab-ab", "x", "x-x-x"},
      {"regex groups swap", Regex("(\\w+)=(\\w+)"), "a=1\nb=2", "$2=$1", "1=a\n2=b"},
      {"regex inserts at line starts", Regex("^"), "one\ntwo\n", "> ", "> one\n> two\n"},
      {"replacement with a line break", Regex("a(\\n)b"), "a\nb", "[$1]", "[\n]"},
  };
  for (const Case& c : cases) {
    Document doc(c.text);
    const FindResult found = FindAllMatches(c.query, doc.Text());
    // The count returned must equal the matches found. One undo must then restore the text with no
    // undo left, so all replacements form a single edit.
    EXPECT_EQ(ReplaceAllMatches(doc.document, found, c.replacement), static_cast<int>(found.matches.size())) << c.name;
    EXPECT_EQ(doc.Text(), c.expected) << c.name;
    doc.document.undo();
    EXPECT_EQ(doc.Text(), c.text) << c.name;
    EXPECT_FALSE(doc.document.isUndoAvailable()) << c.name;
  }
}

// Thousands of replacements go in as the whole new text, still one undo.
TEST(ReplaceAllMatches, ManyMatchesStillOneUndo) {
  QString text;
  QString expected;
  for (int i = 0; i < 3000; ++i) {
    text += QStringLiteral("key%1=\u00a0v\n").arg(i);  // a no-break space survives the whole-text path
    expected += QStringLiteral("v\u00a0=key%1\n").arg(i);
  }
  Document doc(text);
  const FindResult found = FindAllMatches(Regex("(\\w+)=(\\s)(\\w+)"), doc.Text());
  ASSERT_EQ(found.matches.size(), 3000u);
  EXPECT_EQ(ReplaceAllMatches(doc.document, found, u"$3$2=$1"), 3000);
  EXPECT_EQ(doc.Text(), expected);
  doc.document.undo();
  EXPECT_EQ(doc.Text(), text);
  EXPECT_FALSE(doc.document.isUndoAvailable());
}

}  // namespace
