#pragma once

#include "settings/setting_table.h"

#include <QString>
#include <optional>

// Settings are items of GBK INI files, read at the moment of use and written at once; nothing is
// cached. Keys and values are Unicode here and GBK on disk. A value that GBK cannot hold is not
// stored (the write returns false and the old value stays).

// Through the table (setting_table.h): the entry names the file, the key and the default.
QString ReadSetting(const SettingEntry& entry);
bool HasSetting(const SettingEntry& entry);                           // stored, even if empty
std::optional<QString> ReadStoredSetting(const SettingEntry& entry);  // nullopt: not stored
bool WriteSetting(const SettingEntry& entry, const QString& value);
// A number entry as a number, within its limits (BoundedSetting).
int ReadNumberSetting(const SettingEntry& entry);
int BoundedSetting(const SettingEntry& entry, int value);
bool ReadFlagSetting(const SettingEntry& entry);

// By bare key, for the table's readers above and for tests that look at what a file holds.
// Settings file (program data folder + "Kavelin.ini"), section "morvek". The file holds the mail
// session cookie, so it is kept readable by its owner only.
QString ReadSetting(const QString& key, const QString& fallback = {});
bool HasSetting(const QString& key);
bool WriteSetting(const QString& key, const QString& value);

// Colour file (program data folder + "color.ini"), section "颜色".
QString ReadColourSetting(const QString& key, const QString& fallback = {});
bool WriteColourSetting(const QString& key, const QString& value);

// Named settings path, section "morvek": the skin index and the web request tool's inputs.
// An empty stored value reads as the fallback too.
QString ReadNamedSetting(const QString& key, const QString& fallback = {});
bool WriteNamedSetting(const QString& key, const QString& value);

// Value forms: the leading decimal number (an optional "-" first) or 0; "真" is true, anything else false.
int SettingToInt(const QString& value);
bool SettingToBool(const QString& value);
QString BoolSetting(bool value);
