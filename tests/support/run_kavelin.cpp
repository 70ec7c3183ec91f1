/*
 * Runs the kavelin executable with a display-free copy of the environment and gathers its exit
 * code and both output streams.
 */
#include "support/run_kavelin.h"

#include <QCoreApplication>
#include <QProcess>

CommandRun RunKavelin(const QStringList& arguments, const QByteArray& stdinBytes, const QProcessEnvironment& env) {
  QProcessEnvironment headless = env;
  headless.remove("DISPLAY");
  headless.remove("WAYLAND_DISPLAY");
  headless.remove("QT_QPA_PLATFORM");
  QProcess process;
  process.setProcessEnvironment(headless);
  process.start(QCoreApplication::applicationDirPath() + "/../kavelin", arguments);
  // A start that fails within 30 s gives exitCode -1 and empty output.
  if (!process.waitForStarted(30000)) return {};
  if (!stdinBytes.isEmpty()) process.write(stdinBytes);
  // Ends its input, so a reader of stdin sees end of file.
  process.closeWriteChannel();
  process.waitForFinished(300000);
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
