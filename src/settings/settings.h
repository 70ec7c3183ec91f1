#pragma once

#include <QString>

// Settings are items of GBK INI files, read at the moment of use and written at once; nothing is
// cached. Keys and values are Unicode here and GBK on disk. A value that GBK cannot hold is not
// stored (the write returns false and the old value stays).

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
