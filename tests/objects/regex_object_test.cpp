#include "objects/regex_object.h"

#include "text/codecs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// GBK from the UTF-8 literals of this file.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// Every match text of the last search, joined by "|".
std::string AllMatches(const RegexObject& re) {
  std::string out;
  for (int i = 1; i <= re.MatchCount(); ++i) {
    if (i > 1) out += '|';
    out += re.MatchText(i);
  }
  return out;
}

TEST(RegexObject, DefaultsAreIgnoreCaseMultiLineAndGlobal) {
  RegexObject re;
  ASSERT_TRUE(re.Search("abc", "xABCx abc"));
  EXPECT_EQ(AllMatches(re), "ABC|abc");
  ASSERT_TRUE(re.Search("^b\\w*", "a1\nbc\r\nbd"));
  EXPECT_EQ(AllMatches(re), "bc|bd");  // line starts after LF and after CR LF
  ASSERT_TRUE(re.Search("\\w$", "a1\r\nbc"));
  EXPECT_EQ(AllMatches(re), "1|c");
  ASSERT_TRUE(re.Search("abc", "xABCx", /*caseSensitive=*/true));
  EXPECT_EQ(re.MatchCount(), 0);
}

TEST(RegexObject, OptionsTable) {
  struct Case {
    const char* pattern;
    const char* subject;
    bool caseSensitive, multiLine, global;
    std::string expected;
  };
  const Case cases[] = {
      {"a.", "a1 a2 a3", false, true, false, "a1"},  // global off: at most one match
      {"a.", "a1 a2 a3", false, true, true, "a1|a2|a3"},
      {"^a", "a\na", false, false, true, "a"},  // multi-line off: only the text start
      {"a$", "a\na", false, false, true, "a"},  // ... and only the very end
      {"a$", "a\n", false, false, true, ""},    // not before a final line feed
      {"x*", "axb", true, true, true, "|x||"},  // empty matches step one character on
      {"", "ab", true, true, true, "||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " over " + c.subject);
    RegexObject re;
    ASSERT_TRUE(re.Search(c.pattern, c.subject, c.caseSensitive, c.multiLine, c.global));
    EXPECT_EQ(AllMatches(re), c.expected);
  }
}

TEST(RegexObject, DotNeverMatchesALineBreakWhateverTheOptions) {
  for (int flags = 0; flags < 8; ++flags) {
    RegexObject re;
    ASSERT_TRUE(re.Search("a.b", "a\nb a\rb a\r\nb axb", flags & 1, flags & 2, flags & 4));
    EXPECT_EQ(re.MatchCount(), 1) << flags;
    EXPECT_EQ(re.MatchText(1), "axb") << flags;
  }
}

TEST(RegexObject, QuoteSubstitution) {
  const std::string pattern = "id=" + G("#引号") + "(\\w+)" + G("#引号");
  const std::string subject = "<a id=\"n1\"> id=" + G("#引号") + "n2" + G("#引号");
  RegexObject re;
  ASSERT_TRUE(re.Search(pattern, subject, false, false, true, /*quoteSubstitution=*/true));
  EXPECT_EQ(re.GetPattern(), "id=\"(\\w+)\"");
  EXPECT_EQ(AllMatches(re), "id=\"n1\"");
  ASSERT_TRUE(re.Search(pattern, subject, false, false, true, false));
  EXPECT_EQ(re.GetPattern(), pattern);
  EXPECT_EQ(AllMatches(re), "id=" + G("#引号") + "n2" + G("#引号"));
  EXPECT_EQ(re.GroupText(1, 1), "n2");
}

TEST(RegexObject, NoMatchInvalidPatternAndBadNumbers) {
  RegexObject re;
  EXPECT_EQ(re.GetPattern(), "");
  EXPECT_EQ(re.MatchCount(), 0);
  EXPECT_EQ(re.Replace("x"), "");

  ASSERT_TRUE(re.Search("(z)", "abc"));
  EXPECT_EQ(re.MatchCount(), 0);
  EXPECT_EQ(re.GroupCount(), 0);
  EXPECT_EQ(re.MatchText(1), "");

  ASSERT_TRUE(re.Search("(b)(c)?", "abx"));
  int position = 99;
  for (int bad : {0, -1, 2}) {
    EXPECT_EQ(re.MatchText(bad, &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(re.GroupText(bad, 1, &position), "");
    EXPECT_EQ(position, -1);
  }
  for (int bad : {0, -1, 3}) {
    EXPECT_EQ(re.GroupText(1, bad, &position), "");
    EXPECT_EQ(position, -1);
  }
  EXPECT_EQ(re.GroupText(1, 2), "");  // a group that took no part is empty

  for (const char* broken : {"(ab", "ab)", "[a", "a**", "\\"}) {
    EXPECT_FALSE(re.Search(broken, "ab")) << broken;
    EXPECT_EQ(re.MatchCount(), 0);
    EXPECT_EQ(re.GroupCount(), 0);
    EXPECT_EQ(re.MatchText(1), "");
  }
}

TEST(RegexObject, DoubleByteCharactersAreOneCharacterWithBytePositions) {
  RegexObject re;
  ASSERT_TRUE(re.Search("(.)", G("中文")));
  ASSERT_EQ(re.MatchCount(), 2);
  int position = -1;
  EXPECT_EQ(re.MatchText(1, &position), G("中"));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(re.MatchText(2, &position), G("文"));
  EXPECT_EQ(position, 2);
  EXPECT_EQ(re.GroupText(2, 1, &position), G("文"));
  EXPECT_EQ(position, 2);

  // Classes and quantifiers count characters too; positions stay byte offsets.
  ASSERT_TRUE(re.Search("[^a]{2}(b)", G("a中文b")));
  ASSERT_EQ(re.MatchCount(), 1);
  EXPECT_EQ(re.MatchText(1, &position), G("中文b"));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(re.GroupText(1, 1, &position), "b");
  EXPECT_EQ(position, 5);

  // A group's position is where its text first occurs from the start of its match on.
  ASSERT_TRUE(re.Search("x.(x)", "zxxx"));
  EXPECT_EQ(re.GroupText(1, 1, &position), "x");
  EXPECT_EQ(position, 1);
}

// The ECMAScript grammar where PCRE2's own reading differs.
TEST(RegexObject, EcmaScriptGrammar) {
  struct Case {
    std::string pattern, subject, expected;
  };
  const Case cases[] = {
      {"\\u4e2d+", G("中中文"), G("中中")},
      {"\\x41\\x4", "Ax4", "Ax4"},  // \x without two hex digits is the letter
      {"\\u12", "u12", "u12"},
      {"\\s+", G("a　b \tc"), G("　") + "| \t"},  // the full-width space is white space
      {"\\S+", G("a　b"), "a|b"},
      {"\\w+", G("ab中cd"), "ab|cd"},  // \w and \d stay ASCII
      {"\\d", G("1２3"), "1|3"},
      {"[]", "abc", ""},
      {"a[^]b", "a\nb", "a\nb"},
      {"(a)?\\1b", "b", "b"},  // an unset group's reference matches empty
      {"\\2(a)(b)", "ab", "ab"},
      {"(a)\\1", "aaa", "aa"},
      {"\\v", "\n\x0b", "\x0b"},
      {"[\\w-.]+", "a-b.c!", "a-b.c"},  // a hyphen after a class escape is literal
      {"[.-\\d]+", "-.5x", "-.5"},
      {"\\y\\e\\h", "yeh", "yeh"},  // escaped letters without meaning are letters
      {"\\8", "8", "8"},
      {"\\101", "A", "A"},  // octal when there is no such group
      {"\\cJ", "a\nb", "\n"},
      {"a{,2}", "a{,2}", "a{,2}"},
      {"a]", "a]", "a]"},
      {"[[]", "[", "["},
      {"<b>(.*?)</b>", "<b>1</b><b>2</b>", "<b>1</b>|<b>2</b>"},
      {"(?:x)(?=y)", "xy", "x"},
      {"\\bfoo\\b", "foo food", "foo"},
      {"\\$\\.", "$.", "$."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    RegexObject re;
    ASSERT_TRUE(re.Search(c.pattern, c.subject, true));
    EXPECT_EQ(AllMatches(re), c.expected);
  }
}

TEST(RegexObject, RunawayPatternGivesNoResultInsteadOfHanging) {
  RegexObject re;
  EXPECT_FALSE(re.Search("(\\w+\\s?)+$", std::string(60, 'a') + "!"));
  EXPECT_EQ(re.MatchCount(), 0);
  EXPECT_FALSE(re.Search("^(a|a)*$", std::string(60, 'a') + "!"));
  // A deep but finite pattern over a long subject still works (past the compiled code's stack).
  std::string ab;
  for (int i = 0; i < 200000; ++i) ab += "ab";
  ASSERT_TRUE(re.Search("(a|b)*c", ab + "c"));
  ASSERT_EQ(re.MatchCount(), 1);
  EXPECT_EQ(re.MatchText(1).size(), ab.size() + 1);
}

TEST(RegexObject, Replace) {
  struct Case {
    std::string pattern, subject, with;
    bool global;
    std::string expected;
  };
  const Case cases[] = {
      {"(\\w)(\\d)", "a1 b2", "$2$1", true, "1a 2b"},
      {"(\\w)(\\d)", "a1 b2", "$2$1", false, "1a b2"},  // only the first without global
      {"b", "abc", "[$&]", true, "a[b]c"},
      {"b", "abc", "[$`|$']", true, "a[a|c]c"},
      {"b", "abc", "$$", true, "a$c"},
      {"(b)", "abc", "$10", true, "ab0c"},  // two digits only when they name a group
      {"(b)", "abc", "$0$2$", true, "a$0$2$c"},
      {"(x)?b", "abc", "[$1]", true, "a[]c"},
      {"z", "abc", "y", true, "abc"},
      {".", G("中文"), G("字"), true, G("字字")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " with " + c.with);
    RegexObject re;
    ASSERT_TRUE(re.Search(c.pattern, c.subject, false, true, c.global));
    EXPECT_EQ(re.Replace(c.with), c.expected);
  }
}

TEST(RegexObject, CopiesShareTheResultAndOutliveTheOriginalsNextSearch) {
  RegexObject re;
  ASSERT_TRUE(re.Search("(\\d)", "a1b2"));
  RegexObject copy = re;
  ASSERT_TRUE(re.Search("x", "y"));
  EXPECT_EQ(re.MatchCount(), 0);
  EXPECT_EQ(copy.MatchCount(), 2);
  EXPECT_EQ(copy.GroupText(2, 1), "2");
  EXPECT_EQ(copy.GetPattern(), "(\\d)");
}

TEST(RegexObject, OneObjectPerThreadRunsInParallel) {
  std::string page;
  for (int i = 0; i < 500; ++i) page += "<i id=\"" + std::to_string(i) + "\">" + G("标题") + "</i>\n";
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 20; ++round) {
        RegexObject re;
        if (!re.Search("id=\"(\\d+)\">(.*?)<", page) || re.MatchCount() != 500 || re.GroupText(500, 1) != "499" ||
            re.GroupText(7, 2) != G("标题"))
          ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(RegexSearch, QtTextEntryPoint) {
  auto matches = RegexSearch(QStringLiteral("(a)(b)"), QStringLiteral("ab ab"));
  ASSERT_TRUE(matches);
  ASSERT_EQ(matches->MatchCount(), 2);
  EXPECT_EQ(matches->GroupCount(), 2);
  EXPECT_EQ(matches->MatchView(2), u"ab");
  EXPECT_EQ(matches->GroupView(2, 2), u"b");
  EXPECT_EQ(matches->MatchStart(2), 3);
  EXPECT_EQ(matches->GroupView(3, 1), u"");
  EXPECT_EQ(matches->GroupStart(1, 3), -1);

  // A characters outside GBK and a lone surrogate do not stop the search.
  QString odd = QStringLiteral("😀x");
  odd.append(QChar(0xD800));
  odd.append(QStringLiteral("x"));
  matches = RegexSearch(QStringLiteral("x"), odd);
  ASSERT_TRUE(matches);
  EXPECT_EQ(matches->MatchCount(), 2);
  matches = RegexSearch(QStringLiteral("."), QStringLiteral("😀"));
  ASSERT_TRUE(matches);
  EXPECT_EQ(matches->MatchCount(), 1);  // one character, two units
  EXPECT_EQ(matches->MatchView(1).size(), 2);

  // Caseless matching folds letters beyond ASCII, named literally or by an escape.
  struct Caseless {
    QString pattern, subject;
    int count;
  };
  const Caseless caseless[] = {
      {QStringLiteral("ä"), QStringLiteral("Ä"), 1},        {QStringLiteral("\\u00e4"), QStringLiteral("Ä"), 1},
      {QStringLiteral("\\xe4"), QStringLiteral("Ä"), 1},    {QStringLiteral("дом"), QStringLiteral("ДОМ"), 1},
      {QStringLiteral("[a-z]+"), QStringLiteral("ABC"), 1}, {QStringLiteral("x"), QStringLiteral("😀X"), 1},
  };
  for (const Caseless& c : caseless) {
    matches = RegexSearch(c.pattern, c.subject);
    ASSERT_TRUE(matches) << c.pattern.toStdString();
    EXPECT_EQ(matches->MatchCount(), c.count) << c.pattern.toStdString();
  }

  QString error;
  EXPECT_FALSE(RegexSearch(QStringLiteral("(a"), QStringLiteral("a"), {}, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());

  std::atomic<bool> cancel{true};
  EXPECT_FALSE(RegexSearch(QStringLiteral("a"), QString(5000, u'a'), {}, &cancel));
}

}  // namespace

// A pattern that matches at every character of a long text keeps only as many matches as asked for;
// empty matches count too.
TEST(RegexSearch, MatchCapStopsAGlobalSearch) {
  RegexOptions capped;
  capped.maxMatches = 3;
  auto matches = RegexSearch(QStringLiteral("x*"), QString(100000, u'a'), capped);
  ASSERT_TRUE(matches);
  EXPECT_EQ(matches->MatchCount(), 3);
  EXPECT_EQ(matches->MatchStart(3), 2);
  matches = RegexSearch(QStringLiteral("a"), QStringLiteral("aa"), capped);
  ASSERT_TRUE(matches);
  EXPECT_EQ(matches->MatchCount(), 2);
}
