/*
 * Checks reading and writing one INI item: names match without case, values are trimmed and the
 * first match wins, and a write changes or appends one line while every other byte, byte order
 * mark and CRLF endings included, stays.
 */
#include "platform/ini_file.h"

#include "support/temp_home.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath("test.ini");
};

TEST_F(IniFileTest, ReadsWithPrivateProfileRules) {
  WriteFileForTest(path,
                   "\xEF\xBB\xBF[Other]\r\nkey=wrong\r\n"
                   "  [ MORVEK ]  \r\n"
                   "  Key  =  first value  \r\n"
                   "key=second\r\n"
                   "empty=\r\n"
                   "noequals\n"
                   "long=" +
                       QByteArray(20000, 'x') + "\n");
  // The [Other] section's key=wrong and the later key=second are both passed over: the padded [
  // MORVEK ] header and "  Key  " match case-blind, and the first match wins, trimmed.
  EXPECT_EQ(ReadIniItem(path, "morvek", "KEY"), "first value");
  EXPECT_EQ(ReadIniItem(path, "morvek", "empty", "fallback"), "");
  EXPECT_EQ(ReadIniItem(path, "morvek", "missing", "fallback"), "fallback");
  EXPECT_EQ(ReadIniItem(path, "nosection", "key"), std::nullopt);
  EXPECT_EQ(ReadIniItem(path, "morvek", "long")->size(), kIniValueLimit);
  EXPECT_EQ(ReadIniItem(dir.filePath("absent.ini"), "morvek", "key", "d"), "d");
}

TEST_F(IniFileTest, GbkTrailBytesAreNotFolded) {
  // 0xC4 0x61 and 0xC4 0x41 differ only in a trail byte that looks like 'a' / 'A'.
  EXPECT_FALSE(
      IniNamesEqual("\xC4"
                    "a",
                    "\xC4"
                    "A"));
  EXPECT_TRUE(
      IniNamesEqual("Ab\xC4"
                    "a",
                    "aB\xC4"
                    "a"));
}

TEST_F(IniFileTest, WriteReplacesOneItemAndKeepsEveryOtherLine) {
  WriteFileForTest(path, "\xEF\xBB\xBF; comment\r\n[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nx=3\r\n");
  // "A"/"X" changes x=1 in place, taking the new names' case; z is appended at the end of [a],
  // before its blank line; the absent [c] is added at the file's end.
  ASSERT_TRUE(WriteIniItem(path, "A", "X", "9"));
  ASSERT_TRUE(WriteIniItem(path, "a", "z", "new"));
  ASSERT_TRUE(WriteIniItem(path, "c", "k", "v"));
  EXPECT_EQ(ReadFileForTest(path),
            "\xEF\xBB\xBF; comment\r\n[a]\r\nX=9\r\ny=2\r\nz=new\r\n\r\n[b]\r\nx=3\r\n[c]\r\nk=v\r\n");
}

TEST_F(IniFileTest, WriteCreatesFileAndKeepsValueToOneLine) {
  // The value is cut at its first line break, and the true flag leaves the new file unreadable to
  // group and others.
  ASSERT_TRUE(WriteIniItem(path, "s", "k", "line1\r\nline2=x", true));
  EXPECT_EQ(ReadFileForTest(path), "[s]\r\nk=line1\r\n");
  EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

}  // namespace
