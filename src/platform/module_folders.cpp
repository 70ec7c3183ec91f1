#include "platform/module_folders.h"

#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The installed module folder relative to the executable's folder; the build sets it from the
// install layout it was configured with.
#ifndef KAVELIN_INSTALLED_MODULE_DIR
#define KAVELIN_INSTALLED_MODULE_DIR "../lib/kavelin"
#endif

namespace {

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  if (folder.empty()) return;
  for (const std::string& known : folders) {
    if (known == folder) return;
  }
  folders.push_back(folder);
}

// The first line of a small text file, or an empty string when there is no such file.
std::string FirstLineOf(const std::string& path) {
  const int fd = Files().Open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[PATH_MAX + 1];
  size_t length = 0;
  while (length < sizeof buffer) {
    const ssize_t got = Files().Read(fd, buffer + length, sizeof buffer - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<size_t>(got);
  }
  Files().Close(fd);
  std::string line(buffer, length);
  const size_t end = line.find_first_of("\r\n");
  if (end != std::string::npos) line.resize(end);
  return line;
}

// `relative` (a path such as "../lib/kavelin") taken from `folder`, with each leading ".." taking off
// one folder: the executable's folder is a resolved path, so this names the same place, and messages
// show it plainly.
std::string Joined(std::string folder, std::string relative) {
  while (relative.rfind("../", 0) == 0 && folder.size() > 1) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) break;
    folder.resize(slash == 0 ? 1 : slash);
    relative.erase(0, 3);
  }
  return folder + (folder.back() == '/' ? "" : "/") + relative;
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<size_t>(length));
  const size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

}  // namespace

std::string ModuleFileName(const std::string& name) { return "kavelin_" + name + ".so"; }

std::string InstalledModuleFolder(const std::string& executableFolder) {
  return Joined(executableFolder, KAVELIN_INSTALLED_MODULE_DIR);
}

std::vector<std::string> ModuleFoldersFor(const std::string& executableFolder, const char* environmentFolder) {
  std::vector<std::string> folders;
  if (environmentFolder) AddFolder(folders, environmentFolder);
  if (!executableFolder.empty()) {
    AddFolder(folders, InstalledModuleFolder(executableFolder));
    AddFolder(folders, FirstLineOf(executableFolder + "/" + kModuleFolderNoteName));
  }
  return folders;
}

std::vector<std::string> ProgramModuleFolders() {
  return ModuleFoldersFor(ExecutableFolder(), std::getenv("KAVELIN_MODULE_DIR"));
}

std::string FindModuleIn(const std::string& name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + ModuleFileName(name);
    struct stat info {};
    if (Files().Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return path;
  }
  return {};
}

std::string MissingModuleText(const std::string& name, const std::vector<std::string>& folders) {
  std::string where;
  for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
  if (where.empty()) where = "no folder (the program's own folder is unknown)";
  return "the module " + ModuleFileName(name) + " is missing: it was looked for in " + where;
}
