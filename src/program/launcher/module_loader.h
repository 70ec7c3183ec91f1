#pragma once

#include <string>

// Finds and loads the program's modules without Qt, in the folders platform/module_folders.h
// names, the way platform/optional_module.h does once Qt is loaded.

// The exported function `symbol` of module `name`, or nullptr with `error` saying which module is
// missing and where it was looked for, or why it did not load. The module stays loaded.
void* LoadModuleFunction(const std::string& name, const char* symbol, std::string* error);
