#pragma once

#include <string>
#include <vector>

// The arguments of `kavelin [QT OPTIONS] [FILE...] [-- FILE...]`, told apart without Qt: Qt's own
// options (with their values) go to the application object, everything else that does not start
// with "-" is a file, and after "--" every argument is a file, whatever it looks like.
struct WindowArguments {
  std::vector<std::string> qtOptions;  // in order, each value right after its option
  std::vector<std::string> files;      // as given (relative paths are the caller's to resolve)
  std::string problem;                 // not empty: an option that is not Qt's, or one missing its value
  bool namesScreen = false;            // -platform or -display is among Qt's options
};

// Splits argv[1..argc-1].
WindowArguments SplitWindowArguments(int argc, const char* const* argv);

// False when the window would have no screen to show on, and Qt would abort making its application
// object: no platform or display among the options and none of QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY set (as in a terminal reached over ssh).
bool ScreenReachable(const WindowArguments& arguments);
