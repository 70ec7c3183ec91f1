#include "program/launcher/module_loader.h"

#include <cstdlib>
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

std::string ModuleFileName(const std::string& name) { return "kavelin_" + name + ".so"; }

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<size_t>(length));
  const size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  if (folder.empty()) return;
  for (const std::string& known : folders) {
    if (known == folder) return;
  }
  folders.push_back(folder);
}

std::string Joined(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) text += (text.empty() ? "" : ", ") + folder;
  return text;
}

}  // namespace

std::vector<std::string> LauncherModuleFolders() {
  std::vector<std::string> folders;
  if (const char* fromEnvironment = std::getenv("KAVELIN_MODULE_DIR")) AddFolder(folders, fromEnvironment);
  const std::string programFolder = ExecutableFolder();
  AddFolder(folders, programFolder);
  if (!programFolder.empty()) AddFolder(folders, programFolder + "/../lib/kavelin");
#ifdef KAVELIN_BUILD_MODULE_DIR
  AddFolder(folders, KAVELIN_BUILD_MODULE_DIR);
#endif
  return folders;
}

void* LoadModuleFunction(const std::string& name, const char* symbol, std::string* error) {
  const std::vector<std::string> folders = LauncherModuleFolders();
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + ModuleFileName(name);
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = ::dlerror();
      *error = path + " does not load: " + (why ? why : "unknown error");
      return nullptr;
    }
    void* function = ::dlsym(module, symbol);
    if (!function) *error = path + " has no function " + symbol;
    return function;
  }
  *error = ModuleFileName(name) + " was not found in " + Joined(folders);
  return nullptr;
}
