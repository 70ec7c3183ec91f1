// The charset a page declares, read by hand, against the regular expression the request routines
// used to read it with: <meta.+?charset=[^\w]?([-\w]+), any case, on the page's GBK characters.

#include "http/declared_charset.h"
#include "objects/regex_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reference reading cuts the text to the same window DeclaredCharset uses, searches it with
// the expression, and returns the first group, or empty when there is no match.
RuntimeText ByExpression(std::string_view text) {
  const std::string_view head = text.substr(0, http_detail::kCharsetWindow);
  RegexObject regex;
  if (!regex.Search("<meta.+?charset=[^\\w]?([-\\w]+)", head) || regex.MatchCount() < 1) return {};
  return regex.GroupText(1, 1);
}

// Both the expression and DeclaredCharset must give each listed charset. The expression reads GBK
// characters, so a lead byte such as \x81 pairs with the byte after it: in \x81abc, the optional
// non-word match takes the whole two-byte character and the name is bc. The window is 1024 bytes,
// so 1009 spaces plus the 14 bytes of <meta charset= leave room for only u.
TEST(DeclaredCharset, TrickyHeadsReadAsTheExpressionReadsThem) {
  struct Case {
    const char* name;
    std::string head;
    const char* charset;
  };
  const Case cases[] = {
      {"double quotes", "<meta charset=\"utf-8\">", "utf-8"},
      {"single quotes", "<meta charset='Big5'>", "Big5"},
      {"no quotes, upper case", "<META CHARSET=UTF-8>", "UTF-8"},
      {"mixed case", "<MeTa ChArSeT=gb2312>", "gb2312"},
      {"in the content attribute", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">",
       "shift_jis"},
      {"missing", "<meta name=viewport content=\"width=device-width\">", ""},
      {"charset= without a meta tag", "<p>charset=utf-8</p>", ""},
      {"only in the header-like text before", "Content-Type: text/html; charset=utf-8\n<meta name=x>", ""},
      {"meta tag after charset=", "charset=utf-8 <meta name=x>", ""},
      {"nothing between meta and charset", "<metacharset=utf-8>", ""},
      {"charset on the next line", "<meta\ncharset=utf-8>", ""},
      {"charset after a CR", "<meta name=x\r charset=utf-8>", ""},
      {"a later meta on the next line", "<meta name=x>\n<meta charset=euc-kr>", "euc-kr"},
      {"a blank in front of the name is passed over", "<meta charset= charset=koi8-r>", "charset"},
      {"two quotes: no name", "<meta charset=\"\"utf-8>", ""},
      {"a dash in front", "<meta charset=-utf-8>", "utf-8"},
      {"two dashes in front", "<meta charset=--x>", "-x"},
      {"only a dash", "<meta charset=-\">", "-"},
      {"underscores and digits", "<meta charset=iso_8859_1:1987>", "iso_8859_1"},
      {"a GBK quote in front", "<meta charset=\xA1\xB0utf-8>", "utf-8"},
      {"a GBK character ends the name", "<meta charset=utf-8\xD6\xD0>", "utf-8"},
      {"a GBK character whose second byte is 'c'",
       "<meta \x81"
       "charset=utf-8>",
       ""},
      {"the same, then a real one",
       "<meta \x81"
       "charset=x charset=utf-8>",
       "utf-8"},
      {"a GBK character whose second byte is a letter after =",
       "<meta charset=\x81"
       "abc>",
       "bc"},
      {"a lone lead byte in front", "<meta charset=\x81", ""},
      {"past the window", std::string(1100, ' ') + "<meta charset=\"utf-8\">", ""},
      {"cut by the window", std::string(1009, ' ') + "<meta charset=utf-8>", "u"},
      {"the text ends at a zero byte", std::string("<meta \0charset=utf-8>", 21), ""},
  };
  // The expression and the hand-written reader are checked separately against the expected value,
  // so a failure shows which one strayed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ByExpression(c.head), c.charset);
    EXPECT_EQ(http_detail::DeclaredCharset(c.head), c.charset);
  }
}

// Every head of up to four pieces from a small set, read both ways.
TEST(DeclaredCharset, EveryShortHeadOfAwkwardPiecesReadsAsTheExpressionReadsIt) {
  // Twelve pieces give 12, 144, 1,728 and 20,736 heads of one to four pieces, 22,620 in all,
  // mixing case, quotes, dashes, line breaks and GBK bytes. The first mismatch stops the test.
  const std::vector<std::string> pieces = {"<meta", "<MeTa ", "charset=", "CHARSET=", "\"", "-",
                                           "utf-8", "\n",     "\xD6\xD0", "\x81",     "x",  "="};
  std::vector<std::string> heads = {""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& head : heads)
      for (const std::string& piece : pieces) longer.push_back(head + piece);
    for (const std::string& head : longer) {
      ASSERT_EQ(http_detail::DeclaredCharset(head), ByExpression(head)) << head;
    }
    heads = std::move(longer);
  }
}

}  // namespace
