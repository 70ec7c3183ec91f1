#pragma once

#include <QString>

class QTranslator;

// The language the program's captions and messages are written in, as a locale name ("zh_CN").
// Everything that must match the captions (Qt's own dialog texts today) asks this one function, so an
// interface in another language changes it in one place.
QString InterfaceLanguage();

// Loads Qt's own translation for the interface language (buttons of message boxes, the colour and
// file dialogs, the editor's context menu) from Qt's translations folder, whatever the user's locale
// is. Returns the translator, owned by the application object; null, with a line on standard error,
// when the translation is not installed (Qt's dialogs then speak English). Call once, after the
// application object exists.
QTranslator* InstallQtTranslation();
