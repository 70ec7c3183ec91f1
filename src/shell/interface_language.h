#pragma once

#include <QLocale>
#include <QString>

class QTranslator;

// The language the program's captions and messages are shown in, as a locale name: "en" when the
// locale's language is English, else "zh_CN", the language the captions are written in. Everything
// that must match the captions (the program's own translation, Qt's dialog texts) asks this one
// function.
QString InterfaceLanguage(const QLocale& locale = QLocale());

// What InstallInterfaceTranslation put in place; both owned by the application object.
struct InstalledTranslations {
  QTranslator* captions = nullptr;  // the program's own texts; null when they stay as written
  QTranslator* qt = nullptr;        // Qt's own texts; null when they stay English or Qt's is missing
};

// Loads the translations of the interface language for `locale`: the program's captions and
// messages (built into the program; none for Chinese, the language they are written in) and Qt's
// own texts (buttons of message boxes, the colour and file dialogs, the editor's context menu) from
// Qt's translations folder (none for English, the language they are written in). A missing Qt
// translation is said on standard error; Qt's dialogs then speak English. Call once, after the application object
// exists and before the first window.
InstalledTranslations InstallInterfaceTranslation(const QLocale& locale = QLocale());

// Takes out again what InstallInterfaceTranslation put in (tests switch languages with it).
void RemoveInterfaceTranslation(InstalledTranslations& installed);
