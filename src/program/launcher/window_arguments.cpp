/*
 * Splits the window start's command line into Qt's options and files without loading Qt, and says
 * whether a screen can be reached. SplitWindowArguments walks argv once and checks each dash
 * argument against the kQtOptions table through FindQtOption. An option that takes a value and has
 * none attached takes the next argument as its value. At the first problem the split stops and
 * returns what it has so far.
 */
#include "program/launcher/window_arguments.h"

#include <cstdlib>
#include <cstring>

namespace {

struct QtOption {
  const char* name;  // without the leading "-"
  bool takesValue;
};

// The options QCoreApplication, QGuiApplication, QApplication and the X11 platform read from the
// command line. Qt accepts each with one dash or two, and those with a value also as "-name=value".
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true},
    {"qwindowicon", true},     {"icon", true},
    {"qwindowtitle", true},    {"title", true},
    {"session", true},         {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"reverse", false},
    {"testability", false},    {"widgetcount", false},
    {"dograb", false},         {"nograb", false},
};

// The Qt option `argument` names ("-style", "--style", "-style=fusion"), or nullptr.
const QtOption* FindQtOption(const std::string& argument, bool* valueAttached) {
  // Strips two dashes when the argument starts with "--", else one; "--style=fusion" becomes
  // "style=fusion", then the name "style" with valueAttached true.
  std::string name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
  const size_t equals = name.find('=');
  *valueAttached = equals != std::string::npos;
  if (*valueAttached) name.resize(equals);
  for (const QtOption& option : kQtOptions) {
    // A value attached to an option that takes none, such as "-reverse=1", gives nullptr, so the
    // caller reports it as unknown.
    if (name == option.name) return option.takesValue || !*valueAttached ? &option : nullptr;
  }
  return nullptr;
}

}  // namespace

WindowArguments SplitWindowArguments(int argc, const char* const* argv) {
  WindowArguments split;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An empty argument and a lone "-" count as files, and so does every argument once "--" has
    // been seen.
    if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
      split.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyFiles = true;
      continue;
    }
    bool valueAttached = false;
    const QtOption* option = FindQtOption(argument, &valueAttached);
    if (!option) {
      split.problem = "unknown option '" + argument + "'";
      return split;
    }
    split.qtOptions.push_back(argument);
    // Compares the table's name, not the argument, so "--display=:0" also sets namesScreen.
    if (std::strcmp(option->name, "platform") == 0 || std::strcmp(option->name, "display") == 0)
      split.namesScreen = true;
    if (!option->takesValue || valueAttached) continue;
    // With argv {"kavelin", "-style"}, i is 1 and argc is 2, so no value follows.
    if (i + 1 == argc) {
      split.problem = "option '" + argument + "' needs a value";
      return split;
    }
    // The next argument is taken as the value even when it starts with "-", as in "-title -x".
    split.qtOptions.push_back(argv[++i]);
  }
  return split;
}

bool ScreenReachable(const WindowArguments& arguments) {
  if (arguments.namesScreen) return true;
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}
