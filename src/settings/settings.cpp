/*
 * Reads and writes settings as items of three INI files, converting keys, values and section names
 * between Unicode and GBK at the edge. The entry-based functions pick the file from the entry and
 * call the bare-key ones. Numbers pass through SettingToInt and then BoundedSetting, so a missing
 * value becomes its fallback text parsed, then clamped by the entry's limits.
 */
#include "settings/settings.h"

#include "settings/folders.h"
#include "text/qt_codecs.h"
#include "platform/ini_file.h"
#include "platform/special_folders.h"

#include <QFileInfo>
#include <cstdint>

namespace {

// Section names are encoded once, at static initialisation.
const std::string kMainSection = QStringToGbk(QStringLiteral("morvek"));
const std::string kColourSection = QStringToGbk(QStringLiteral("颜色"));

std::optional<QString> ReadItem(const QString& file, const std::string& section, const QString& key) {
  std::optional<std::string> value = ReadIniItem(file, section, QStringToGbk(key));
  if (!value) return std::nullopt;
  return GbkToQString(*value);
}

bool WriteItem(const QString& file, const std::string& section, const QString& key, const QString& value,
               bool ownerOnly) {
  // Checked before any disk access, so an unencodable key or value leaves the file and folder
  // untouched.
  if (!GbkCanHold(value) || !GbkCanHold(key)) return false;
  // The parent folder is created first; its result is not checked here.
  EnsureFolder(QFileInfo(file).absolutePath());
  return WriteIniItem(file, section, QStringToGbk(key), QStringToGbk(value), ownerOnly);
}

// The named settings path may be the settings file itself, which holds the session cookie.
bool IsPrivate(const QString& file) { return file == SettingsFilePath(); }

}  // namespace

QString ReadSetting(const QString& key, const QString& fallback) {
  return ReadItem(SettingsFilePath(), kMainSection, key).value_or(fallback);
}

bool HasSetting(const QString& key) { return ReadItem(SettingsFilePath(), kMainSection, key).has_value(); }

bool WriteSetting(const QString& key, const QString& value) {
  return WriteItem(SettingsFilePath(), kMainSection, key, value, true);
}

QString ReadColourSetting(const QString& key, const QString& fallback) {
  return ReadItem(ColourFilePath(), kColourSection, key).value_or(fallback);
}

bool WriteColourSetting(const QString& key, const QString& value) {
  return WriteItem(ColourFilePath(), kColourSection, key, value, false);
}

QString ReadNamedSetting(const QString& key, const QString& fallback) {
  // Even a read creates the named settings folder.
  EnsureFolder(QFileInfo(NamedSettingsPath()).absolutePath());
  // Missing and empty both become an empty value, so both give the fallback.
  QString value = ReadItem(NamedSettingsPath(), kMainSection, key).value_or(QString());
  return value.isEmpty() ? fallback : value;
}

bool WriteNamedSetting(const QString& key, const QString& value) {
  QString file = NamedSettingsPath();
  return WriteItem(file, kMainSection, key, value, IsPrivate(file));
}

int SettingToInt(const QString& value) {
  QString text = value.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long number = 0;
  // Digits are read up to the first non-digit: "12abc" gives 12, "abc" gives 0. Past 2147483647
  // the value saturates at once, so "-2147483648" gives INT32_MIN and "99999999999" gives
  // INT32_MAX.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + (text[i].unicode() - '0');
    if (number > 0x7FFFFFFFLL) return negative ? INT32_MIN : INT32_MAX;
  }
  return static_cast<int>(negative ? -number : number);
}

bool SettingToBool(const QString& value) { return value == QStringLiteral("真"); }

QString BoolSetting(bool value) { return value ? QStringLiteral("真") : QStringLiteral("假"); }

QString ReadSetting(const SettingEntry& entry) {
  switch (entry.file) {
    case SettingFile::Settings:
      return ReadSetting(entry.key, entry.fallback);
    case SettingFile::Colours:
      return ReadColourSetting(entry.key, entry.fallback);
    case SettingFile::Named:
      return ReadNamedSetting(entry.key, entry.fallback);
  }
  // Reached only when the entry's file is none of the enum's values.
  return entry.fallback;
}

std::optional<QString> ReadStoredSetting(const SettingEntry& entry) {
  switch (entry.file) {
    case SettingFile::Settings:
      return ReadItem(SettingsFilePath(), kMainSection, entry.key);
    case SettingFile::Colours:
      return ReadItem(ColourFilePath(), kColourSection, entry.key);
    case SettingFile::Named:
      // Unlike ReadSetting, an empty named value counts as stored here.
      return ReadItem(NamedSettingsPath(), kMainSection, entry.key);
  }
  return std::nullopt;
}

bool HasSetting(const SettingEntry& entry) { return ReadStoredSetting(entry).has_value(); }

bool WriteSetting(const SettingEntry& entry, const QString& value) {
  switch (entry.file) {
    case SettingFile::Settings:
      return WriteSetting(entry.key, value);
    case SettingFile::Colours:
      return WriteColourSetting(entry.key, value);
    case SettingFile::Named:
      return WriteNamedSetting(entry.key, value);
  }
  return false;
}

// With window opacity limits {10, 255, 225, 255}: 5 gives 225, 300 gives 255, and 100 stays 100.
int BoundedSetting(const SettingEntry& entry, int value) {
  if (value < entry.limits.minimum) return entry.limits.belowMinimum;
  if (value > entry.limits.maximum) return entry.limits.aboveMaximum;
  return value;
}

// A missing window opacity reads as its empty fallback, parses to 0 and so comes back as 225.
int ReadNumberSetting(const SettingEntry& entry) { return BoundedSetting(entry, SettingToInt(ReadSetting(entry))); }

bool ReadFlagSetting(const SettingEntry& entry) { return SettingToBool(ReadSetting(entry)); }
