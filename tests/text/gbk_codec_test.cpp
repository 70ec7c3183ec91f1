/*
 * Checks the GBK conversions on fixed bytes: 中 is E4 B8 AD in UTF-8, D6 D0 in GBK and 2D 4E as
 * UTF-16LE. Input that cannot be converted becomes '?'.
 */
#include "text/qt_codecs.h"

#include <gtest/gtest.h>

TEST(GbkCodec, ConversionsBetweenGbkUtf8AndUtf16) {
  EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD"), "\xD6\xD0");
  EXPECT_EQ(Utf8ToGbk(std::string("a\0b", 3)), "a");
  EXPECT_EQ(GbkToUtf8("\xD6\xD0"), "\xE4\xB8\xAD");
  EXPECT_EQ(GbkToUtf16(""), "");
  // The UTF-16 result ends with a zero unit. On the way back, conversion stops at that unit, so
  // the trailing "z" is lost.
  EXPECT_EQ(GbkToUtf16("a\xD6\xD0"), std::string("a\0\x2D\x4E\0\0", 6));
  EXPECT_EQ(Utf16ToGbk(std::string("a\0\x2D\x4E\0\0z\0", 8)), "a\xD6\xD0");
  EXPECT_EQ(GbkToQString("\x80"), QString(QChar(0x20AC)));  // CP936's euro sign
}

TEST(GbkCodec, WhatCannotBeConvertedBecomesAQuestionMark) {
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji has no GBK form
  EXPECT_EQ(Utf8ToGbk("a\xFF"
                      "b"),
            "a?b");                     // not UTF-8
  EXPECT_EQ(GbkToUtf8("a\xD6"), "a?");  // cut double-byte character
  EXPECT_EQ(QStringToGbk(QStringLiteral("中😀")), "\xD6\xD0?");
  EXPECT_TRUE(GbkCanHold(QStringLiteral("中文 abc €")));
  EXPECT_FALSE(GbkCanHold(QStringLiteral("😀")));
}
