#include "shell/interface_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

QString InterfaceLanguage() { return QStringLiteral("zh_CN"); }

QTranslator* InstallQtTranslation() {
  // Parented to the application: Qt keeps asking the translator for texts until the very end.
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QString name = QStringLiteral("qtbase_") + InterfaceLanguage();
  if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator)) {
    std::fprintf(stderr, "kavelin: Qt's translation %s is not in %s; Qt's own dialogs stay in English\n",
                 qPrintable(name), qPrintable(folder));
    delete translator;
    return nullptr;
  }
  return translator;
}
