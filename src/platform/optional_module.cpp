/*
 * Turns a module name into a function pointer: it encodes the name, searches the folders from
 * ProgramModuleFolders through FindModuleIn, loads the file it finds with QLibrary and resolves
 * the symbol, converting paths and messages between the file system's encoding and QString at each
 * edge.
 */
#include "platform/optional_module.h"

#include "platform/module_folders.h"

#include <QFile>
#include <QLibrary>

QStringList ModuleFolders() {
  QStringList folders;
  for (const std::string& folder : ProgramModuleFolders()) folders << QFile::decodeName(folder.c_str());
  return folders;
}

ModuleFunction ResolveModuleFunction(const QString& name, const char* symbol, QString* error) {
  // Encoded with QFile so the file name matches, byte for byte, the one the launcher searches for.
  const std::string encodedName = QFile::encodeName(name).toStdString();
  const std::vector<std::string> folders = ProgramModuleFolders();
  const std::string found = FindModuleIn(encodedName, folders);
  if (found.empty()) {
    if (error) *error = QFile::decodeName(MissingModuleText(encodedName, folders).c_str());
    return nullptr;
  }
  const QString path = QFile::decodeName(found.c_str());
  // The library object may go: a loaded library stays loaded until the process ends.
  QLibrary library(path);
  if (!library.load()) {
    if (error) *error = QStringLiteral("the module %1 does not load: %2").arg(path, library.errorString());
    return nullptr;
  }
  const QFunctionPointer function = library.resolve(symbol);
  if (!function && error) *error = QStringLiteral("the module %1 has no function %2").arg(path, QLatin1String(symbol));
  return reinterpret_cast<ModuleFunction>(function);
}
