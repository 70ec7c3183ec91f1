#pragma once

#include <QString>
#include <QStringList>

// Features that need a large library (the browser engine, the media backend, the script engine) are
// built as modules and loaded the first time they are used, so a start that never opens them never
// pays for loading and relocating that library.
//
// A module "name" is the file "kavelin_name.so", found as platform/module_folders.h says: in
// $KAVELIN_MODULE_DIR, in the installed module folder beside the executable's folder, or in a build
// tree in the build's module folder. A loaded module stays loaded for the life of the process.

// The module folders in the order they are searched.
QStringList ModuleFolders();

// The exported function `symbol` of module `name`, or nullptr with `error` saying why: which module
// is missing and where it was looked for, why it does not load, or that it lacks the function.
// Never throws.
using ModuleFunction = void (*)();
ModuleFunction ResolveModuleFunction(const QString& name, const char* symbol, QString* error = nullptr);

// Resolves and casts in one step: ResolveModuleFunctionAs<MakeFn>("name", "symbol", &error).
template <typename Function>
Function ResolveModuleFunctionAs(const QString& name, const char* symbol, QString* error = nullptr) {
  return reinterpret_cast<Function>(ResolveModuleFunction(name, symbol, error));
}
