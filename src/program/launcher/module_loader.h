#pragma once

#include <string>
#include <vector>

// Finds and loads the program's modules without Qt, the way platform/optional_module.h does once
// Qt is loaded: module "name" is the file "kavelin_name.so" in the first of $KAVELIN_MODULE_DIR,
// the executable's folder, <executable's folder>/../lib/kavelin and the build tree's module folder
// that holds it.

// The module folders in the order they are searched.
std::vector<std::string> LauncherModuleFolders();

// The exported function `symbol` of module `name`, or nullptr with `error` saying which module was
// missing and where it was looked for, or why it did not load. The module stays loaded.
void* LoadModuleFunction(const std::string& name, const char* symbol, std::string* error);
