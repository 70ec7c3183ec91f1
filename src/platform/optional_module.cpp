#include "platform/optional_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

QString ModuleFileStem(const QString& name) { return QStringLiteral("kavelin_") + name; }

// The module's file in the first folder that holds one, or an empty string.
QString FindModuleFile(const QString& name) {
  for (const QString& folder : ModuleFolders()) {
    const QDir dir(folder);
    for (const QString& candidate : dir.entryList({ModuleFileStem(name) + QStringLiteral(".*")}, QDir::Files)) {
      const QString path = dir.absoluteFilePath(candidate);
      if (QLibrary::isLibrary(path)) return path;
    }
  }
  return {};
}

}  // namespace

QStringList ModuleFolders() {
  QStringList folders;
  const QString fromEnvironment = qEnvironmentVariable("KAVELIN_MODULE_DIR");
  if (!fromEnvironment.isEmpty()) folders << fromEnvironment;
  const QString programFolder = QCoreApplication::applicationDirPath();
  if (!programFolder.isEmpty()) {
    folders << programFolder << QDir(programFolder).absoluteFilePath(QStringLiteral("../lib/kavelin"));
  }
#ifdef KAVELIN_BUILD_MODULE_DIR
  folders << QStringLiteral(KAVELIN_BUILD_MODULE_DIR);
#endif
  folders.removeDuplicates();
  return folders;
}

ModuleFunction ResolveModuleFunction(const QString& name, const char* symbol, QString* error) {
  const QString path = FindModuleFile(name);
  if (path.isEmpty()) {
    if (error) {
      *error = QStringLiteral("%1 was not found in %2")
                   .arg(ModuleFileStem(name), ModuleFolders().join(QStringLiteral(", ")));
    }
    return nullptr;
  }
  // The library object may go: a loaded library stays loaded until the process ends.
  QLibrary library(path);
  if (!library.load()) {
    if (error) *error = library.errorString();
    return nullptr;
  }
  const QFunctionPointer function = library.resolve(symbol);
  if (!function && error) *error = QStringLiteral("%1 has no function %2").arg(path, QLatin1String(symbol));
  return reinterpret_cast<ModuleFunction>(function);
}
