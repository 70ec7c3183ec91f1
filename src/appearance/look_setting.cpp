#include "appearance/look_setting.h"

#include "settings/folders.h"
#include "settings/settings.h"
#include "shell/message_boxes.h"

#include <QCoreApplication>
#include <QDir>

QString SettingFileOf(const SettingEntry& entry) {
  switch (entry.file) {
    case SettingFile::Settings:
      return SettingsFilePath();
    case SettingFile::Colours:
      return ColourFilePath();
    case SettingFile::Named:
      return NamedSettingsPath();
  }
  return {};
}

bool StoreLookSetting(const SettingEntry& entry, const QString& value, QWidget* owner) {
  if (WriteSetting(entry, value)) return true;
  // The look has changed on screen already; without a word the next start would quietly undo it.
  ReminderBox(
      QCoreApplication::translate("Appearance", "外观设置未能保存：无法写入“%1”。\n这次的改动只保留到程序退出。")
          .arg(QDir::toNativeSeparators(SettingFileOf(entry))),
      0x30, ReminderBoxTitle(), owner, 0);
  return false;
}
