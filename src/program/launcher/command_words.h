#pragma once

#include <string>

// What `kavelin ARGS...` does, decided without loading any library: print the version or the usage
// here, or hand the whole command line to a module. The window is itself a module, loaded only when
// no command word is given, so a command never pays for Widgets, Gui or X11.
struct LauncherAction {
  enum class Kind { Window, Version, Help, Command, Unknown };
  Kind kind = Kind::Window;
  // The module that runs the command word (Command), or the window's module (Window).
  std::string module;
};

LauncherAction DecideLauncherAction(int argc, const char* const* argv);

// `kavelin --version` and `kavelin --help`.
extern const char kVersionText[];
extern const char kUsageText[];

// The function every command module exports: int kavelin_run_command(int argc, char** argv), given
// the launcher's own argc/argv (argv[1] is the command word), returning the exit code.
extern const char kCommandEntrySymbol[];
// The window module's: int kavelin_run_window(int argc, char** argv).
extern const char kWindowEntrySymbol[];
