#include "extras/regex_stream_search.h"

#include "extras/regex_byte_mode.h"
#include "extras/regex_line_bound.h"

#include "objects/regex_object.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::vector<std::string>>;

// Matches of the whole text decoded at once, by the regex object's search on UTF-16.
Lines WholeTextMatches(const std::string& pattern, const std::string& input, const RegexStreamOptions& o) {
  RegexOptions options{.caseSensitive = o.caseSensitive, .multiLine = o.multiLine, .global = o.global};
  auto matches = RegexSearch(QString::fromUtf8(pattern), QString::fromUtf8(input), options);
  Lines lines;
  if (!matches) return {{"no result"}};
  for (int i = 1; i <= matches->MatchCount(); ++i) {
    lines.emplace_back();
    for (int g = 0; g <= matches->GroupCount(); ++g)
      lines.back().push_back(matches->GroupView(i, g).toUtf8().toStdString());
  }
  return lines;
}

// Feeds `input` to the streamed search at most `piece` bytes per read.
RegexStreamResult Streamed(const std::string& pattern, const std::string& input, RegexStreamOptions options,
                           size_t piece, Lines* lines) {
  size_t at = 0;
  auto read = [&](char* buffer, size_t size) -> ssize_t {
    const size_t n = std::min({size, piece, input.size() - at});
    std::copy_n(input.data() + at, n, buffer);
    at += n;
    return static_cast<ssize_t>(n);
  };
  options.windowBytes = piece;
  return SearchRegexStream(pattern, options, read, [&](const std::string_view* groups, int count) {
    lines->emplace_back();
    for (int g = 0; g <= count; ++g) lines->back().emplace_back(groups[g]);
  });
}

// A corpus of patterns and inputs: read in windows of every small size, where matches, anchors and
// look-arounds fall across window edges, the results equal those of the whole text at once.
TEST(RegexStreamSearch, WindowsGiveTheWholeTextsMatches) {
  struct Case {
    const char* pattern;
    std::string input;
    const char* flags;
  } cases[] = {
      {"id(\\d+)", "id1;id22;\nid333;idx;id4444", "g"},
      {"(a)(b)?", "ab a ab", "g"},
      {"a*", "baaab", "g"},              // empty matches between the others
      {"", "中a\xF0\x9F\x98\x80", "g"},  // empty matches step whole characters
      {"^\\w+$", "one\r\ntwo\rthree\nfour", "gm"},
      {"^\\w+$", "one\ntwo", "g"},  // without multi-line: no line matches
      {"^.", "ab\ncd", "g"},        // ^ only at the very start of the text
      {"\\w+$", "ab\ncd", "g"},
      {"\\bis\\b", "this is his island is", "g"},
      {"(?<=\\$)\\d+(?=!)", "a$12! $345 $6!", "g"},
      {"<.*?>", "<a><bb>\n<ccc>", "g"},  // lazy, and the dot stops at a line break
      {"中.", "中文中国中", "g"},
      {"[^a]",
       "a中\xF0\x9F\x98\x80"
       "b",
       "g"},  // a class takes a whole character
      {"ABC", "abc ABC aBc", "gi"},
      {"é+", "ÉéE", "gi"},                  // caseless beyond ASCII
      {"\\s+", "a \t\xE3\x80\x80 b", "g"},  // \s holds U+3000
      {"(\\w)\\1", "aabbcd", "g"},
      {"\\u4e2d|\\x41", "A中", "g"},
      {"[^]", "x\ny", "g"},
      {".", "\xEF\xBB\xBFx\x80y\xE4\xB8", "g"},  // byte order mark dropped, bad bytes U+FFFD
      {"\\d+", "no 12 yes 34", ""},              // global off: the first only
      {"z", "abc", "g"},
      // Wildcards on non-ASCII text: whole characters, whichever way the engine steps.
      {"<(.*?)>", "<中文><\xF0\x9F\x98\x80>", "g"},
      {"a.*", "a中文", "g"},
      {".+?", "中文", "g"},
      {"(.)", "中文", "g"},
      {".*?$", "中\n文", "gm"},
      {"[^a]+?x", "中x文x", "g"},
      {"\\W+?", "中文", "g"},
      {".+?\\B", "中文ab", "g"},
      {"(.+?)x?", "中文", "g"},
      {"(?:.*?|b)c", "中c", "g"},
      {"k", "K\xE2\x84\xAA", "gi"},  // ASCII letters fold to ASCII only, as before
      // Patterns kept within a line, over many short lines.
      {"a.*?b", "a1\nb a2b\r\naab\na", "g"},
      {"(?<=x)y|z$", "x\ny xy\r\nz\nz", "gm"},
      {"\\w+", "ab\ncd\r\n\nef", "g"},
      {"x*", "\nx\n\nxx", "g"},
      {"a\\s+b|[^z]{4}", "a\n\r\nb\nc\nd", "g"},  // matches across line breaks
  };
  for (const Case& c : cases) {
    RegexStreamOptions options;
    options.caseSensitive = !std::strchr(c.flags, 'i');
    options.multiLine = std::strchr(c.flags, 'm');
    options.global = std::strchr(c.flags, 'g');
    const Lines expected = WholeTextMatches(c.pattern, c.input, options);
    for (size_t piece : {1, 2, 3, 7, 4096}) {
      Lines lines;
      const RegexStreamResult result = Streamed(c.pattern, c.input, options, piece, &lines);
      EXPECT_EQ(result.status, RegexStreamStatus::Done) << c.pattern;
      EXPECT_EQ(lines, expected) << c.pattern << " read " << piece << " bytes at a time";
    }
  }
}

TEST(RegexStreamSearch, BytewiseOnlyWhereItMatchesAlike) {
  const struct {
    const char* pattern;
    bool bytewise;
  } cases[] = {
      {"id(\\d+)", true},  {"<b>(.*?)</b>", true}, {"(.*)\\.txt$", true}, {"[^<]+<", true},
      {"\\W*,", true},     {".*$", true},          {"a.", false},  // a lone wildcard
      {".+?", false},                                              // nothing after it
      {"(.+?)x?", false},                                          // an optional guard
      {"(.*?|b)c", false},                                         // an alternative after it
      {".*?\\b", false},                                           // a word boundary can fall inside a character
      {".{2}x", false},                                            // counted
      {"[\\W]+x", false},                                          // a class not read here
      {"\\u00e9", false},                                          // names a character beyond ASCII
      {"é+", false},       {"(?s).+x", false},                     // option settings
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesAlikeOnBytes(c.pattern), c.bytewise) << c.pattern;
}

TEST(RegexStreamSearch, TellsPatternsKeptWithinALine) {
  const struct {
    const char* pattern;
    bool withinLine;
  } cases[] = {
      {"id(\\d+)", true}, {"<b>(.*?)</b>", true}, {"[a-z]+\\b", true}, {"\\.\\g{1}", true},
      {"a\\nb", false},   {"\\r", false},         {"[^a]", false},     {"[]", false},
      {"\\D", false},     {"\\W", false},         {"\\u000a", false},  {"\\x0d", false},
      {"\\12", false},    {"\\cJ", false},        {"(?s).", false},    {"a\nb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NeverMatchesLineBreak(c.pattern), c.withinLine) << c.pattern;
}

TEST(RegexStreamSearch, StopsOnABadPatternAnOverlongMatchOrAFailedRead) {
  Lines lines;
  const RegexStreamResult bad = Streamed("(a", "a", {}, 64, &lines);
  EXPECT_EQ(bad.status, RegexStreamStatus::BadPattern);
  EXPECT_FALSE(bad.message.empty());

  RegexStreamOptions limited;
  limited.longestMatch = 16;
  EXPECT_EQ(Streamed("a+", std::string(15, 'a'), limited, 4, &lines).status, RegexStreamStatus::Done);
  EXPECT_EQ(Streamed("a+", std::string(100, 'a'), limited, 4, &lines).status, RegexStreamStatus::MatchTooLong);
  EXPECT_EQ(Streamed("a+", std::string(100, 'a'), limited, 4096, &lines).status, RegexStreamStatus::MatchTooLong);

  const RegexStreamResult failed = SearchRegexStream(
      "a", {}, [](char*, size_t) -> ssize_t { return -1; }, [](const std::string_view*, int) {});
  EXPECT_EQ(failed.status, RegexStreamStatus::ReadFailed);
}

}  // namespace
