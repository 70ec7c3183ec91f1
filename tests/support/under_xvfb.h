#pragma once

// Tests that need a real X server and a window manager's view of the screen start themselves again
// under xvfb-run. Call first thing in main():
//
//   if (const auto code = RerunUnderXvfbUnlessInside(argc, argv, "KAVELIN_X_TEST_UNDER_XVFB", 300000))
//     return *code;
//
// Outside: runs the same program with the same arguments under `xvfb-run -a` (QT_QPA_PLATFORM=xcb)
// and returns its exit code, or 0 with a SKIP line when xvfb-run or xdotool is missing.
// Inside (the variable is set): returns nothing and the caller runs its tests.
#include <optional>

std::optional<int> RerunUnderXvfbUnlessInside(int argc, char** argv, const char* insideVariable, int timeoutMs);
