#pragma once

#include <QStringList>
#include <optional>

// The commands that run without a window: `kavelin request|backup|restore|format-json|regex ...`,
// `kavelin --version` and `kavelin --help`. Returns the exit code, or nullopt when there are no
// arguments (the window starts then). Anything else unknown prints the usage on stderr and gives 2.
// Needs a QCoreApplication.
std::optional<int> RunCommandLine(const QStringList& arguments);

// True when there are arguments, so no display is needed.
bool IsCommandLineInvocation(int argc, char** argv);

// The text `kavelin --help` prints.
QString UsageText();
