#include "settings/settings.h"

#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "platform/special_folders.h"
#include "support/temp_home.h"

#include <QFile>
#include <optional>
#include <string>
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

// What each entry reads as: its default when nothing is stored, and a stored number within its limits.
TEST(SettingTable, DefaultsAndLimits) {
  struct Case {
    const SettingEntry& entry;
    std::optional<QString> stored;  // nullopt: nothing stored
    QString text;                   // ReadSetting
    int number;                     // ReadNumberSetting, for number entries
  };
  const QString kUserAgent = QStringLiteral(
      "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/47.0.2526.80 Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400");
  const Case cases[] = {
      // The skin index: "9" in the settings file, "0" through the named path; any index but 1..13 is 1.
      {settings::kSkinIndex, std::nullopt, "9", 9},
      {settings::kNamedSkinIndex, std::nullopt, "0", 1},
      {settings::kSkinIndex, "", "", 1},
      {settings::kNamedSkinIndex, "", "0", 1},  // the named path reads an empty value as its default
      {settings::kSkinIndex, "13", "13", 13},
      {settings::kSkinIndex, "14", "14", 1},
      {settings::kNamedSkinIndex, "-2", "-2", 1},
      // Opacities: below the least that shows, the default; above 255, 255.
      {settings::kWindowOpacity, std::nullopt, "", 225},
      {settings::kWindowOpacity, "9", "9", 225},
      {settings::kWindowOpacity, "10", "10", 10},
      {settings::kWindowOpacity, "300", "300", 255},
      {settings::kBackgroundOpacity, "4", "4", 30},
      {settings::kBackgroundOpacity, "5", "5", 5},
      {settings::kBackgroundOpacity, "256", "256", 255},
      // The window size: a size that is no size is the design size.
      {settings::kWindowHeight, std::nullopt, "540", 540},
      {settings::kWindowHeight, "0", "0", 540},
      {settings::kWindowWidth, "-5", "-5", 960},
      {settings::kWindowWidth, "1200", "1200", 1200},
      {settings::kRequestMethod, std::nullopt, "0", 0},
      {settings::kPlaybackPosition, "123456", "123456", 123456},
      // Texts and flags.
      {settings::kStatusBarShown, std::nullopt, "真", 0},
      {settings::kBackgroundShown, std::nullopt, "假", 0},
      {settings::kStatusBarShown, "", "", 0},  // the settings file keeps an empty value
      {settings::kRequestUrl, std::nullopt, "https://www.baidu.com/", 0},
      {settings::kRequestUrl, "", "https://www.baidu.com/", 0},
      {settings::kRequestHeaders, std::nullopt, kUserAgent, 0},
      {settings::kCurrentNotePath, std::nullopt, "", 0},
  };
  for (const Case& c : cases) {
    TempHome home;
    const std::string label = c.entry.key.toStdString() + " stored " + (c.stored ? c.stored->toStdString() : "(none)");
    if (c.stored) {
      ASSERT_TRUE(WriteSetting(c.entry, *c.stored)) << label;
    }
    EXPECT_EQ(ReadSetting(c.entry), c.text) << label;
    EXPECT_EQ(HasSetting(c.entry), c.stored.has_value()) << label;
    if (c.entry.kind == SettingKind::Number) {
      EXPECT_EQ(ReadNumberSetting(c.entry), c.number) << label;
    }
  }
}

// Each entry's file is where its readers and writers go.
TEST(SettingTable, EntriesGoToTheirFiles) {
  TempHome home;
  ASSERT_TRUE(WriteSetting(settings::kWindowOpacity, "200"));
  EXPECT_EQ(ReadColourSetting(keys::kWindowOpacity), "200");
  EXPECT_FALSE(HasSetting(keys::kWindowOpacity));  // not in the settings file
  ASSERT_TRUE(WriteSetting(settings::kEditorTextColour, "-1"));
  EXPECT_EQ(ReadStoredSetting(settings::kEditorTextColour), QStringLiteral("-1"));
  EXPECT_EQ(ReadStoredSetting(settings::kListTextColour), std::nullopt);

  // Under another program name the named path is a file of its own: the two skin entries differ.
  SetProgramNameForTesting("Other");
  ASSERT_TRUE(WriteSetting(settings::kNamedSkinIndex, "4"));
  EXPECT_EQ(ReadNumberSetting(settings::kNamedSkinIndex), 4);
  EXPECT_EQ(ReadNumberSetting(settings::kSkinIndex), 9);
  EXPECT_TRUE(ReadFlagSetting(settings::kStatusBarShown));
  SetProgramNameForTesting({});
}
