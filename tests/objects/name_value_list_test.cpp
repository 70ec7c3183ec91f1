/*
 * Tests NameValueList, an ordered list of name and value pairs that may repeat names. It is
 * written out as a "&"-joined query, as "\r\n"-joined header lines or as a JSON object, optionally
 * with encoded values. The tests pin the lookup rules: the first exact match wins and order is
 * kept. They also cover how AddQuery splits text and how TrimText edits its argument in place.
 */
#include "objects/name_value_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

NameValueList TwoPairs() {
  NameValueList list;
  list.Add("a", "1");
  list.Add("b", "2");
  return list;
}

// Neither the query nor the headers get a trailing separator, and an empty list still gives "{}"
// as JSON.
TEST(NameValueList, OutputsOfTwoPairsAndOfAnEmptyList) {
  const NameValueList list = TwoPairs();
  EXPECT_EQ(list.ToQuery(), "a=1&b=2");
  EXPECT_EQ(list.ToHeaders(), "a: 1\r\nb: 2");
  EXPECT_EQ(list.ToJson(), "{\"a\":\"1\",\"b\":\"2\"}");
  const NameValueList empty;
  EXPECT_EQ(empty.ToQuery(), "");
  EXPECT_EQ(empty.ToHeaders(), "");
  EXPECT_EQ(empty.ToJson(), "{}");
}

// With encoding, a space becomes "+" and "&", "=" and "~" become percent escapes. Header lines
// encode values only. With utf8 set, Add converts the value to UTF-8 before storing it, and Get
// returns the stored bytes.
TEST(NameValueList, EncodingKeepsUnreservedCharacters) {
  NameValueList list;
  list.Add("k y", "a&b=c~");
  EXPECT_EQ(list.ToQuery(true), "k+y=a%26b%3Dc%7E");
  EXPECT_EQ(list.ToHeaders(true), "k y: a%26b%3Dc%7E");  // header names are not encoded
  list.Clear();
  list.Add("q", "\xD6\xD0", /*utf8=*/true);  // 中 stored as UTF-8
  EXPECT_EQ(list.Get("q"), "\xE4\xB8\xAD");
  EXPECT_EQ(list.ToQuery(true), "q=%E4%B8%AD");
}

// A trailing "&" adds no pair, but an empty piece between two "&" adds a pair with two empty
// halves.
TEST(NameValueList, AddQuerySplitsEachPieceAtItsFirstEquals) {
  struct Case {
    std::string query;
    Texts names, values;
  };
  const Case cases[] = {
      {"a=1&b=x=y", {"a", "b"}, {"1", "x=y"}},
      {"a=&=2", {"a", ""}, {"", "2"}},
      {"flag&a=1", {"", "a"}, {"", "1"}},  // no "=": both halves are empty
      {"a=1&&b=2&", {"a", "", "b"}, {"1", "", "2"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    NameValueList list;
    list.AddQuery(c.query);
    EXPECT_EQ(list.Names(), c.names);
    EXPECT_EQ(list.Values(), c.values);
  }
}

// Lookups are case-sensitive. Set changes the first "a" in place and appends "c", and Remove drops
// only the first "a", leaving the later one.
TEST(NameValueList, LookupsFindTheFirstPairWithTheExactName) {
  NameValueList list = TwoPairs();
  list.Add("a", "3");
  EXPECT_EQ(list.Get("a"), "1");
  EXPECT_EQ(list.Get("A"), "");
  EXPECT_EQ(list.Get("zz"), "");

  list.Set("a", "9");
  list.Set("c", "4");
  EXPECT_EQ(list.ToQuery(), "a=9&b=2&a=3&c=4");

  list.Remove("a");
  EXPECT_EQ(list.ToQuery(), "b=2&a=3&c=4");
  list.Remove("missing");
  EXPECT_EQ(list.Count(), 3);

  Texts names = {"old"};
  Texts values;
  // Names with an argument replaces the vector's old content, dropping "old", and also returns the
  // list.
  EXPECT_EQ(list.Names(names), (Texts{"b", "a", "c"}));
  EXPECT_EQ(names, (Texts{"b", "a", "c"}));
  list.Values(values);
  EXPECT_EQ(values, (Texts{"2", "3", "4"}));

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ToHeaders(), "");
}

// Only quotes in values are escaped: the quote in the name and the backslash in the path go out
// raw.
TEST(NameValueList, JsonEscapesOnlyQuotesOfValues) {
  NameValueList list;
  list.Add("q\"n", "say \"hi\"");
  list.Add("path", "C:\\dir");
  EXPECT_EQ(list.ToJson(), "{\"q\"n\":\"say \\\"hi\\\"\",\"path\":\"C:\\dir\"}");
  EXPECT_EQ(NameValueList::EscapeQuotes("\"a\""), "\\\"a\\\"");
}

// TrimText changes its argument and returns the same text. One piece goes from each end: ",,a,,"
// becomes ",a,". A lone "," that is both ends yields "", and an empty piece changes nothing.
TEST(NameValueList, TrimTextCutsOnePieceAtEachEnd) {
  struct Case {
    std::string text, piece, expected;
  };
  const Case cases[] = {
      {",a,b,", ",", "a,b"}, {"a,b", ",", "a,b"}, {",,a,,", ",", ",a,"},
      {",", ",", ""},        {"abab", "ab", ""},  {"abc", "", "abc"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(NameValueList::TrimText(text, c.piece), c.expected) << c.text;
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

}  // namespace
