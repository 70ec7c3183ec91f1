#pragma once

#include <string>

// What `kavelin ARGS...` does, decided without loading any library: print the version or the usage
// here, or hand the whole command line to a module. A command word counts only as the first
// argument. The window is itself a module, loaded when no command word is given (the arguments are
// then files and Qt's own options, see window_arguments.h), so a command never pays for Widgets, Gui
// or X11.
struct LauncherAction {
  enum class Kind { Window, Version, Help, Command, BadArguments };
  Kind kind = Kind::Window;
  // The module that runs the command word (Command), or the window's module (Window).
  std::string module;
  // BadArguments: what is wrong with them, for the error message.
  std::string problem;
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
