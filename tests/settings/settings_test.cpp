#include "settings/settings.h"

#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "platform/special_folders.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Settings, StoredAsGbkAndReadBack) {
  TempHome home;
  ASSERT_TRUE(WriteSetting(keys::kCurrentNotePath, QStringLiteral("/笔记/a.txt")));
  EXPECT_EQ(ReadSetting(keys::kCurrentNotePath), QStringLiteral("/笔记/a.txt"));
  QByteArray file = ReadFileForTest(SettingsFilePath());
  EXPECT_TRUE(file.contains("[morvek]\r\n"));
  EXPECT_TRUE(file.contains("\xC1\xD9\xCA\xB1\xBC\xC7\xC2\xBC=/\xB1\xCA\xBC\xC7/a.txt"));  // GBK
  // The session cookie lives in this file: owner only.
  EXPECT_EQ(QFile::permissions(SettingsFilePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(Settings, MissingEmptyAndUnholdableValues) {
  TempHome home;
  EXPECT_EQ(ReadSetting(keys::kWindowHeight, "540"), "540");
  WriteSetting(keys::kNoteMode, "");
  EXPECT_TRUE(HasSetting(keys::kNoteMode));
  EXPECT_EQ(ReadSetting(keys::kNoteMode, "x"), "");
  WriteSetting(keys::kCurrentNotePath, "/a.txt");
  EXPECT_FALSE(WriteSetting(keys::kCurrentNotePath, QStringLiteral("/😀.txt")));
  EXPECT_EQ(ReadSetting(keys::kCurrentNotePath), "/a.txt");
}

TEST(Settings, NamedSettingsShareTheSettingsFileUnderTheProgramName) {
  TempHome home;
  EXPECT_EQ(NamedSettingsPath(), SettingsFilePath());
  WriteNamedSetting(keys::kSkinIndex, "9");
  EXPECT_EQ(ReadSetting(keys::kSkinIndex), "9");
  WriteNamedSetting(keys::kRequestUrl, "");
  EXPECT_EQ(ReadNamedSetting(keys::kRequestUrl, "http://x/"), "http://x/");

  SetProgramNameForTesting("Other");
  WriteNamedSetting(keys::kSkinIndex, "3");
  EXPECT_TRUE(NamedSettingsPath().endsWith("morvek/soft/Other/Other.ini"));
  EXPECT_EQ(ReadNamedSetting(keys::kSkinIndex), "3");
  EXPECT_EQ(ReadSetting(keys::kSkinIndex), "9");
  SetProgramNameForTesting({});
}

TEST(Settings, ValueForms) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"", 0}, {"abc", 0}, {"12ab", 12}, {" 7", 7}, {"-1", -1}, {"16316150", 16316150}};
  for (const Case& c : cases) EXPECT_EQ(SettingToInt(c.text), c.value) << c.text;
  EXPECT_TRUE(SettingToBool(QStringLiteral("真")));
  EXPECT_FALSE(SettingToBool(QStringLiteral("假")));
  EXPECT_FALSE(SettingToBool("1"));
  EXPECT_EQ(BoolSetting(false), QStringLiteral("假"));
}
