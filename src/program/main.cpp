// The program's entry: a small launcher that links no Qt. It answers --version and --help itself
// and hands everything else to a module, so each command loads only the libraries it uses and the
// window's libraries are loaded only when the window starts.
#include "program/launcher/command_words.h"
#include "program/launcher/module_loader.h"

#include <cstdio>
#include <string>

namespace {

using ModuleEntry = int (*)(int, char**);

int RunModule(const std::string& module, const char* symbol, int argc, char** argv) {
  std::string error;
  auto entry = reinterpret_cast<ModuleEntry>(LoadModuleFunction(module, symbol, &error));
  if (!entry) {
    std::fprintf(stderr, "kavelin: %s\n", error.c_str());
    return 1;
  }
  return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  const LauncherAction action = DecideLauncherAction(argc, argv);
  switch (action.kind) {
    case LauncherAction::Kind::Version:
      std::fputs(kVersionText, stdout);
      return 0;
    case LauncherAction::Kind::Help:
      std::fputs(kUsageText, stdout);
      return 0;
    case LauncherAction::Kind::BadArguments:
      std::fprintf(stderr, "kavelin: %s\n%s", action.problem.c_str(), kUsageText);
      return 2;
    case LauncherAction::Kind::Command:
      return RunModule(action.module, kCommandEntrySymbol, argc, argv);
    case LauncherAction::Kind::Window:
      break;
  }
  return RunModule(action.module, kWindowEntrySymbol, argc, argv);
}
