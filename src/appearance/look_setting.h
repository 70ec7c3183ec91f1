#pragma once

#include "settings/setting_table.h"

#include <QString>

class QWidget;

// Writes one setting of the program's look, changed by the user a moment ago. When it cannot be
// written the user is told which file could not be written and that the change lasts only until the
// program ends (a box owned by `owner`, or by the program's first visible window). False then.
bool StoreLookSetting(const SettingEntry& entry, const QString& value, QWidget* owner = nullptr);

// The file that holds `entry`.
QString SettingFileOf(const SettingEntry& entry);
