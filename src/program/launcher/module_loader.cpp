/*
 * Finds a named module in the program's module folders, loads it and returns one exported
 * function, or nullptr with the reason in `error`.
 */
#include "program/launcher/module_loader.h"

#include "platform/module_folders.h"

#include <dlfcn.h>

void* LoadModuleFunction(const std::string& name, const char* symbol, std::string* error) {
  const std::vector<std::string> folders = ProgramModuleFolders();
  const std::string path = FindModuleIn(name, folders);
  if (path.empty()) {
    *error = MissingModuleText(name, folders);
    return nullptr;
  }
  // RTLD_NOW makes unresolved symbols fail here rather than at first call; RTLD_LOCAL keeps the
  // module's symbols out of later lookups.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    *error = "the module " + path + " does not load: " + (why ? why : "unknown error");
    return nullptr;
  }
  void* function = ::dlsym(module, symbol);
  if (!function) *error = "the module " + path + " has no function " + symbol;
  return function;
}
