#include "shell/restart.h"

#include "shell/note_saving_switch.h"
#include "platform/special_folders.h"

#include <QFileInfo>
#include <QProcess>
#include <cstdlib>

namespace {

std::function<void(int)> testHandler;

}  // namespace

RestartCommand BuildRestartCommand(const QString& executable, int delaySeconds) {
  if (delaySeconds < 1) delaySeconds = 2;
  // "$0" keeps the path out of the script text, so no quoting of the path can go wrong.
  return {QStringLiteral("/bin/sh"),
          {QStringLiteral("-c"), QStringLiteral("sleep %1; exec \"$0\"").arg(delaySeconds), executable}};
}

void Restart(int delaySeconds) {
  if (delaySeconds < 1) delaySeconds = 2;
  QString executable = ExecutablePath();
  if (executable.isEmpty() || !QFileInfo(executable).isFile()) return;
  StopSavingNotes();  // the next process owns the notes from here on
  if (testHandler) {
    testHandler(delaySeconds);
    return;
  }
  RestartCommand command = BuildRestartCommand(executable, delaySeconds);
  QProcess::startDetached(command.program, command.arguments);
  std::_Exit(0);
}

void SetRestartHandlerForTesting(std::function<void(int)> handler) {
  testHandler = std::move(handler);
  ResumeSavingNotesForTesting();
}
