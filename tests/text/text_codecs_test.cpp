#include "text/qt_codecs.h"
#include "text/gbk_utf8.h"
#include "text/iconv_recode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(UrlEncode, BothModesAndUtf8) {
  struct Case {
    std::string text;
    bool keepUnreserved, asUtf8;
    std::string expected;
  };
  const Case cases[] = {
      {"a b", false, false, "%61+%62"},
      {"a b", true, false, "a+b"},
      {"\xD6\xD0", false, false, "%D6%D0"},    // 中 as GBK bytes
      {"\xD6\xD0", false, true, "%E4%B8%AD"},  // 中 as UTF-8 bytes
      {"\xD6\xD0", true, true, "%E4%B8%AD"},
      {"a~b!", true, false, "a%7Eb%21"},
      {"Az09-._'()*", true, false, "Az09-._'()*"},
      {"&=+%/?", true, false, "%26%3D%2B%25%2F%3F"},
      {std::string("a\0b", 3), true, false, "ab"},  // zero bytes are skipped
      {"", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UrlEncode(c.text, c.keepUnreserved, c.asUtf8), c.expected);
  }
}

TEST(Base64Encode, PaddingAndBinaryBytes) {
  EXPECT_EQ(Base64Encode("abc"), "YWJj");
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
  EXPECT_EQ(Base64Encode("a"), "YQ==");
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("user:pass"), "dXNlcjpwYXNz");
  EXPECT_EQ(Base64Encode(std::string("\0\xFF\xFE\x80", 4)), "AP/+gA==");
  EXPECT_EQ(Base64Encode(std::string(57, 'x')).find('\n'), std::string::npos);  // no line breaks
}

TEST(ConvertCharset, NamedCharsetsBothWays) {
  struct Case {
    std::string bytes, from, to;
    int skip;
    std::string expected;
  };
  const Case cases[] = {
      {"\xE4\xB8\xAD", "", "", 0, "\xD6\xD0"},  // UTF-8 to GBK by default
      {"\xE4\xB8\xAD", "UTF-8", "GBK", 0, "\xD6\xD0"},
      {"\xE4\xB8\xAD", "utf-8", "gbk", 0, "\xD6\xD0"},
      {"\xD6\xD0", "gb2312", "UTF-8", 0, "\xE4\xB8\xAD"},
      {"\xD6\xD0", "GBK", "UTF-16LE", 0, std::string("\x2D\x4E", 2)},
      {std::string("\x2D\x4E", 2), "unicode", "GBK", 0, "\xD6\xD0"},
      {"abcd", "UTF-8", "GBK", 2, "cd"},            // skip drops bytes from the front
      {"\xEF\xBB\xBFok", "UTF-8", "GBK", 0, "ok"},  // a byte order mark is not text
      {"ok", "UTF-8", "GBK", 9, ""},
      {"a\xFF"
       "b",
       "UTF-8", "GBK", 0, "a?b"},                        // invalid source byte
      {"a\xF0\x9F\x98\x80z", "UTF-8", "GBK", 0, "a?z"},  // no GBK form: one '?' per character
      {"\xE4\xB8\xAD", "UTF-8", "ISO-8859-1", 0, "?"},
      {"\xE9", "ISO-8859-1", "UTF-8", 0, "\xC3\xA9"},
      {"\xE4\xB8\xAD", "UTF-8", "no-such-charset", 0, ""},
      {"\xE4\xB8\xAD", "no-such-charset", "GBK", 0, ""},
      {"", "UTF-8", "GBK", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    EXPECT_EQ(ConvertCharset(c.bytes, c.from, c.to, c.skip), c.expected);
  }
  // A '?' in a wide target is a wide question mark.
  EXPECT_EQ(ConvertCharset("\xFF", "UTF-8", "UTF-16LE"), std::string("?\0", 2));
}

// The table codec must give exactly what iconv gives, byte for byte.
std::string IconvGbkToUtf16(std::string_view gbk) {
  return text_detail::Recode("GBK", "UTF-16LE", gbk, text_detail::OneByte, std::string_view("?\0", 2));
}
std::string IconvUtf16ToGbk(std::string_view utf16) {
  return text_detail::Recode("UTF-16LE", "GBK", utf16, text_detail::Utf16Character, "?");
}
std::string Units(const QString& s) {
  return std::string(reinterpret_cast<const char*>(s.utf16()), static_cast<size_t>(s.size()) * 2);
}

// The tables are filled piece by piece on first use, from any thread: threads that all reach for the
// same unfilled pieces at once must each get whole, correct pieces. (Runs before the test below
// fills every piece.)
TEST(GbkTables, ThreadsFillingTheSamePiecesAtOnceAllConvertCorrectly) {
  std::string everyPair;
  for (int lead = 0x81; lead <= 0xFE; ++lead) everyPair += {static_cast<char>(lead), '\x80', ' '};
  QString everyPage;
  for (int page = 0x01; page <= 0xFF; ++page)
    if (page < 0xD8 || page >= 0xE0) everyPage += QChar(static_cast<char16_t>(page << 8 | 0x2F));
  std::vector<std::u16string> decoded(8);
  std::vector<std::string> encoded(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < decoded.size(); ++i) {
    threads.emplace_back([&, i] {
      decoded[i] = GbkToQString(everyPair).toStdU16String();
      encoded[i] = QStringToGbk(everyPage);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string pageUnits(reinterpret_cast<const char*>(everyPage.utf16()), everyPage.size() * 2);
  for (size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_EQ(Units(QString::fromStdU16String(decoded[i])), IconvGbkToUtf16(everyPair)) << i;
    EXPECT_EQ(encoded[i], IconvUtf16ToGbk(pageUnits)) << i;
  }
}

TEST(GbkTables, AgreeWithIconvOnEveryCharacterAndOnNoise) {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const std::string two = {static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(Units(GbkToQString(two)), IconvGbkToUtf16(two)) << lead << " " << trail;
    }
  }
  for (int unit = 1; unit <= 0xFFFF; ++unit) {
    const std::string one = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    const QString text(QChar(static_cast<char16_t>(unit)));
    ASSERT_EQ(QStringToGbk(text), IconvUtf16ToGbk(one)) << unit;
  }
  std::mt19937 random(42);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string noise(static_cast<size_t>(byte(random) % 40), '\0');
    for (char& c : noise) c = static_cast<char>(byte(random) < 100 ? byte(random) % 128 : byte(random));
    ASSERT_EQ(Units(GbkToQString(noise)), IconvGbkToUtf16(noise));
    // Noise as UTF-16 too, lone and paired surrogates included.
    if (noise.size() % 2) noise.pop_back();
    for (size_t i = 1; i < noise.size(); i += 2)
      if (byte(random) < 40) noise[i] = static_cast<char>(0xD8 + byte(random) % 8);
    const QString units(reinterpret_cast<const QChar*>(noise.data()), static_cast<qsizetype>(noise.size() / 2));
    ASSERT_EQ(QStringToGbk(units), IconvUtf16ToGbk(noise));
  }
}

// Straight to UTF-8: every two-byte pair, and noise with cut and bad characters, read as the decoding
// through UTF-16 reads them.
TEST(GbkTables, Utf8StraightFromGbkIsTheUtf8OfTheDecodedText) {
  auto utf8 = [](std::string_view gbk) {
    std::string out = "kept";
    AppendGbkAsUtf8(gbk, &out);
    return out;
  };
  auto throughUtf16 = [](std::string_view gbk) { return "kept" + GbkToQString(gbk).toUtf8().toStdString(); };
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const std::string two = {'a', static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(utf8(two), throughUtf16(two)) << lead << " " << trail;
      ASSERT_EQ(utf8(two.substr(0, 2)), throughUtf16(two.substr(0, 2))) << lead;  // cut at the end
    }
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string noise(static_cast<size_t>(byte(random) % 40), '\0');
    for (char& c : noise) c = static_cast<char>(byte(random) < 100 ? byte(random) % 128 : byte(random));
    ASSERT_EQ(utf8(noise), throughUtf16(noise));
  }
}

TEST(GbkTables, UnitOffsetsPointAtEachCharacter) {
  std::vector<uint32_t> offsets;
  QString text = GbkToQString(
      "a\xD6\xD0"
      "b\x81",
      &offsets);  // a, 中, b, a cut lead byte
  EXPECT_EQ(text, QStringLiteral(u"a中b?"));
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 3, 4, 5}));
}

// What a UTF-8 text read into GBK and written out again as UTF-8 always gave (the byte order mark
// in front kept as a character by a control byte put first and taken off again).
std::string Utf8HeldAsGbkByConverter(std::string_view utf8) {
  return GbkToUtf8(ConvertCharset("\x01" + std::string(utf8), "UTF-8", "GBK")).substr(1);
}

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
            static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  return out;
}

TEST(Utf8HeldAsGbk, EveryCharacterReadsAsTheConverterReadsIt) {
  // Every code point up to U+FFFF (surrogates written out as the invalid bytes they are), then the
  // edges past it, each between ASCII letters so a character GBK cannot hold shows as one '?'.
  std::string text;
  for (char32_t c = 1; c <= 0xFFFF; ++c) text += Utf8Of(c) + "a";
  for (char32_t c : {0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u}) text += Utf8Of(c) + "a";
  EXPECT_EQ(Utf8HeldAsGbk(text), Utf8HeldAsGbkByConverter(text));
}

TEST(Utf8HeldAsGbk, MalformedBytesReadAsTheConverterReadsThem) {
  const std::string kZhong = "\xE4\xB8\xAD";  // 中
  const std::string cases[] = {
      "",
      "\xEF\xBB\xBF" + kZhong,                         // U+FEFF in front is a character here
      "\xC0\x80" + kZhong,                             // overlong
      "\xE0\x80\xAF" + kZhong,                         // overlong
      "\xED\xA0\x80\xED\xB0\x80" + kZhong,             // surrogates
      "\xF4\x90\x80\x80" + kZhong,                     // past U+10FFFF
      "\xF8\x88\x80\x80\x80\xFC\x84\x80\x80\x80\x80",  // five and six bytes
      "\x80\xBF" + kZhong + "\x80",                    // stray continuation bytes
      "\xE4\xB8" + kZhong,                             // cut short by another character
      "\xE4\xB8"
      "a\xE4",  // cut short by ASCII, and at the end
      "\xF0\x9F\x98" + kZhong + "\xF0\x9F\x98\x80\xF0",
      "\xC2\xFF\xFE\xC2\xA0",                  // bytes never in UTF-8 next to a character
      "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",  // around the surrogates, the last character
      kZhong + std::string(1, '\0') + kZhong,  // the text ends at a zero byte
  };
  for (const std::string& c : cases) EXPECT_EQ(Utf8HeldAsGbk(c), Utf8HeldAsGbkByConverter(c)) << c;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string noise;
    for (int i = byte(random) % 24; i > 0; --i)
      noise += byte(random) < 80 ? kZhong : std::string(1, static_cast<char>(byte(random)));
    ASSERT_EQ(Utf8HeldAsGbk(noise), Utf8HeldAsGbkByConverter(noise)) << noise;
  }
}

}  // namespace
