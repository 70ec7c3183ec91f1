#include "text/qt_text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// GBK bytes of the texts the tests need.
const std::string kQuote = "#\xD2\xFD\xBA\xC5";  // "#引号"
const std::string kZhong = "\xD6\xD0";           // 中
const std::string kWideSpace = "\xA1\xA1";       // full-width space

TEST(SplitText, OneRuleForEveryCaller) {
  struct Case {
    std::string text, separator;
    Pieces keepInner, dropAll;
  };
  const Case cases[] = {
      {"", ";", {}, {}},
      {"a", ";", {"a"}, {"a"}},
      {"a;b", ";", {"a", "b"}, {"a", "b"}},
      {"a;;b", ";", {"a", "", "b"}, {"a", "b"}},
      {";a", ";", {"", "a"}, {"a"}},
      {"a;", ";", {"a"}, {"a"}},       // an empty last piece is dropped
      {"a;;", ";", {"a", ""}, {"a"}},  // only the last one
      {";", ";", {""}, {}},
      {"a\r\nb\r\n", "\r\n", {"a", "b"}, {"a", "b"}},
      {"aXbxc", "x", {"aXb", "c"}, {"aXb", "c"}},  // case respected
      {"a; b;c", "; ", {"a", "b;c"}, {"a", "b;c"}},
      {"abc", "", {"abc"}, {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' at '" + c.separator + "'");
    EXPECT_EQ(SplitText(c.text, c.separator), c.keepInner);
    EXPECT_EQ(SplitText(c.text, c.separator, EmptyPieces::DropAll), c.dropAll);
  }
  EXPECT_EQ(SplitText(QStringView(u"a|b||"), QStringView(u"|")), QStringList({"a", "b", ""}));
  EXPECT_EQ(SplitText(QStringView(u"a|b||"), QStringView(u"|"), EmptyPieces::DropAll), QStringList({"a", "b"}));
  EXPECT_TRUE(SplitText(QStringView(), QStringView(u"|")).isEmpty());
}

TEST(TextLeftRight, SearchDirectionsAndStarts) {
  struct Case {
    std::string text, separator;
    int start;
    bool ignoreCase;
    std::string left, right;
  };
  const Case cases[] = {
      {"Set-Cookie: a=1", ": ", 0, false, "Set-Cookie", "a=1"},
      {"no separator", ": ", 0, false, "", ""},
      {"a: b: c", ": ", 0, false, "a", "c"},         // left: first, right: last occurrence
      {"a: b: c", ": ", -1, false, "a: b", "b: c"},  // negative start turns both searches round
      {"a=1=2", "=", 3, false, "a=1", "1=2"},        // left searches from byte 3; right from byte 3 backward
      {"a=1=2", "=", -3, false, "a", "2"},           // left backward from byte 3; right forward from byte 3
      {"a=1=2", "=", 5, false, "", ""},              // right: backward from byte 1
      {"a=1=2", "=", 9, false, "", ""},              // past the end
      {"a=1=2", "=", -9, false, "", ""},
      {"keyVALUE", "value", 0, false, "", ""},
      {"keyVALUE", "value", 0, true, "key", ""},
      {"x" + kZhong + "=y", "=", 0, false, "x" + kZhong, "y"},
      {"", "=", 0, false, "", ""},
      {"abc", "", 0, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' start " + std::to_string(c.start));
    EXPECT_EQ(TextLeftOf(c.text, c.separator, c.start, c.ignoreCase), c.left);
    EXPECT_EQ(TextRightOf(c.text, c.separator, c.start, c.ignoreCase), c.right);
  }
}

TEST(TextBetween, MarkersQuoteStandInAndStart) {
  struct Case {
    std::string text, before, after;
    int start;
    std::string expected;
  };
  const Case cases[] = {
      {"Date: Mon\r\nX", "Date:", "\r\n", 0, " Mon"},
      {"<a id=\"n1\">", "id=" + kQuote, kQuote, 0, "n1"},
      {"<a id=#\xD2\xFD\xBA\xC5n1>", "id=#", ">", 0, "\xD2\xFD\xBA\xC5n1"},
      {"sid=abc&x=1", "sid=", "&", 0, "abc"},
      {"sid=abc", "sid=", "&", 0, ""},  // closing marker missing
      {"x=1", "sid=", "&", 0, ""},      // opening marker missing
      {"[a][b]", "[", "]", 0, "a"},
      {"[a][b]", "[", "]", 2, "b"},  // the search starts at byte 2
      {"[]", "[", "]", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextBetween(c.text, c.before, c.after, c.start), c.expected);
  }
  EXPECT_EQ(TextBetween("DATE: x;", "date:", ";"), "");
  EXPECT_EQ(TextBetween("DATE: x;", "date:", ";", 0, true), " x");
}

TEST(NormaliseHeaderNames, CapitalisesEveryPartAndDropsLinesWithoutColon) {
  struct Case {
    std::string block, expected;
  };
  const Case cases[] = {
      {"accept: */*\r\njunk\r\nx-requested-with: a", "Accept: */*\r\nX-Requested-With: a"},
      {"content-type: text/html; a:b", "Content-Type: text/html; a:b"},  // the rest of the line is kept
      {"ACCEPT: x", "ACCEPT: x"},
      {"x--y: 1", "X--Y: 1"},  // empty part kept
      {"HTTP/1.1 200 OK\r\nserver: s\r\n\r\n", "Server: s"},
      {"", ""},
      {"no colon here\r\nnor here", ""},
      {": empty name", ": empty name"},
      {kZhong + "-a: 1", kZhong + "-A: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(NormaliseHeaderNames(c.block), c.expected);
  }
}

TEST(HeaderValue, FirstLineStartingWithTheNameDecides) {
  const std::string block =
      "HTTP/1.1 200 OK\r\nConnection-X: 1\r\nConnection: keep\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2";
  struct Case {
    std::string name, expected;
  };
  const Case cases[] = {
      {"Set-Cookie", "a=1"}, {"Connection", ""},  // Connection-X matches first and holds no "Connection: "
      {"set-cookie", ""},                         // case respected
      {"Missing", ""},       {"HTTP/1.1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderValue(block, c.name), c.expected);
  }
  EXPECT_EQ(HeaderValue("Location: http://h/a: b", "Location"), "http://h/a: b");
}

TEST(MergeCookies, ServerCookiesFirstThenTheOldOnes) {
  struct Case {
    std::string old, neu, merged, oldAfter, neuAfter;
  };
  const Case cases[] = {
      {"a=0; c=3", "a=1; b=deleted", "a=1; c=3", "a=0; c=3", "a=1; b=deleted"},
      {"a=1;", "", "a=1", "a=1; ", ""},
      {"a=1", "", "a=1", "a=1", ""},
      {"", "", "", "", ""},
      {"x=1; x=2", "", "x=1", "x=1; x=2", ""},
      {"  a=1 ", "b=2;", "b=2; a=1", "a=1", "b=2; "},
      {kWideSpace + "a=1" + kWideSpace, "", "a=1", "a=1", ""},
      {" a = 1; b=2", "a=9", "a=9; b=2", "a = 1; b=2", "a=9"},  // names are trimmed
      {"A=1", "a=2", "a=2; A=1", "A=1", "a=2"},                 // names compare case respected
      {"flag; a=1", "flag", "flag; a=1", "flag; a=1", "flag"},  // an item without "=" is all name
      {"", "a=1; a=1; b=2", "a=1; b=2", "", "a=1; a=1; b=2"},   // exact duplicates removed
      {"a=deleted", "", "", "a=deleted", ""},
      {"a=1", "a=deleted", "", "a=1", "a=deleted"},                         // the server deleted it
      {"a=1; ; b=2", "c=3; ; ", "c=3; a=1; b=2", "a=1; ; b=2", "c=3; ; "},  // empty items are no cookies
      {"", "x; ; ;", "x", "", "x; ; ; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("old '" + c.old + "' new '" + c.neu + "'");
    std::string old = c.old;
    std::string neu = c.neu;
    EXPECT_EQ(MergeCookies(old, neu), c.merged);
    EXPECT_EQ(old, c.oldAfter);
    EXPECT_EQ(neu, c.neuAfter);
  }
}

TEST(TrimBlanks, KeepsDoubleByteCharactersWhole) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks(kWideSpace + " x" + kWideSpace), "x");
  // B0 A1 is one character followed by a full-width space: only the space goes.
  EXPECT_EQ(TrimBlanks("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
  // C4 A1 then a lone A1: no full-width space here.
  EXPECT_EQ(TrimBlanks("\xC4\xA1\xA1"), "\xC4\xA1\xA1");
  EXPECT_EQ(TrimBlanks(kWideSpace), "");
}

}  // namespace
