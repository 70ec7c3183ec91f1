#pragma once

#include <QStringList>
#include <functional>

// Starts the program again after `delaySeconds` (less than 1 means 2) through a detached shell that
// sleeps and then runs the same executable, and ends this process at once: no closing handler runs,
// so a caller writes whatever must survive before it calls this. Does nothing when the executable
// cannot be found.
void Restart(int delaySeconds = 0);

// The detached command Restart runs: program and arguments.
struct RestartCommand {
  QString program;
  QStringList arguments;
};
RestartCommand BuildRestartCommand(const QString& executable, int delaySeconds);

// Tests see the restart instead of losing their process: the handler gets the delay in seconds.
// Setting or clearing the handler also lets notes be saved again, since a restart stops saving for
// the rest of the process (note_saving_switch.h).
void SetRestartHandlerForTesting(std::function<void(int)> handler);
