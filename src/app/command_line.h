#pragma once

#include <QStringList>
#include <optional>

// The commands that run without a window: `kavelin request|backup|restore|format-json|regex ...`.
// Returns the exit code, or nullopt when the arguments name no command (the window starts then).
// Needs a QCoreApplication.
std::optional<int> RunCommandLine(const QStringList& arguments);

// True when the first argument names one of those commands.
bool IsCommandLineInvocation(int argc, char** argv);
