#pragma once

#include <QString>
#include <QStringList>

// Features that need a large library (the browser engine) are built as modules beside the executable
// and loaded the first time they are used, so a start that never opens them never pays for loading
// and relocating that library.
//
// A module "name" is the file "kavelin_name.so" (the platform's suffix) in the first of these folders
// that holds it: $KAVELIN_MODULE_DIR, the executable's folder, <executable's folder>/../lib/kavelin,
// and the build tree's module folder. A loaded module stays loaded for the life of the process.

// The module folders in the order they are searched.
QStringList ModuleFolders();

// The exported function `symbol` of module `name`, or nullptr with `error` saying why (no such
// module, it does not load, or it lacks the function). Never throws.
using ModuleFunction = void (*)();
ModuleFunction ResolveModuleFunction(const QString& name, const char* symbol, QString* error = nullptr);

// Resolves and casts in one step: ResolveModuleFunctionAs<MakeFn>("name", "symbol", &error).
template <typename Function>
Function ResolveModuleFunctionAs(const QString& name, const char* symbol, QString* error = nullptr) {
  return reinterpret_cast<Function>(ResolveModuleFunction(name, symbol, error));
}
