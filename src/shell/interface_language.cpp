/*
 * Chooses English or Chinese from the locale and installs the matching translators: the program's
 * own from resources for English, Qt's own from its translations folder for Chinese. The
 * translators are kept in InstalledTranslations so RemoveInterfaceTranslation can take them out
 * again.
 */
#include "shell/interface_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace {

// Parented to the application: Qt keeps asking a translator for texts until the very end.
QTranslator* Install(const QString& name, const QString& folder) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  // A translator that fails to load or to install is deleted at once, so only working ones stay
  // parented to the application.
  if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) return translator;
  delete translator;
  return nullptr;
}

bool IsChinese(const QString& language) { return language == QLatin1String("zh_CN"); }

}  // namespace

QString InterfaceLanguage(const QLocale& locale) {
  // Every language but English, French or German as well, maps to zh_CN.
  return locale.language() == QLocale::English ? QStringLiteral("en") : QStringLiteral("zh_CN");
}

InstalledTranslations InstallInterfaceTranslation(const QLocale& locale) {
  const QString language = InterfaceLanguage(locale);
  InstalledTranslations installed;
  // The captions are written in Chinese and Qt's own texts in English: each needs a translation only
  // in the other language.
  if (!IsChinese(language)) {
    // For English this loads kavelin_en from the :/i18n resources.
    installed.captions = Install(QStringLiteral("kavelin_") + language, QStringLiteral(":/i18n"));
    if (!installed.captions)
      std::fprintf(stderr, "kavelin: the %s translation is not built in; the captions stay in Chinese\n",
                   qPrintable(language));
  }
  if (language == QLatin1String("en")) return installed;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QString qtName = QStringLiteral("qtbase_") + language;
  installed.qt = Install(qtName, folder);
  if (!installed.qt)
    std::fprintf(stderr, "kavelin: Qt's translation %s is not in %s; Qt's own dialogs stay in English\n",
                 qPrintable(qtName), qPrintable(folder));
  return installed;
}

// Each pointer is nulled after deletion, so a second call finds nothing to remove.
void RemoveInterfaceTranslation(InstalledTranslations& installed) {
  for (QTranslator** translator : {&installed.captions, &installed.qt}) {
    if (!*translator) continue;
    QCoreApplication::removeTranslator(*translator);
    delete *translator;
    *translator = nullptr;
  }
}
