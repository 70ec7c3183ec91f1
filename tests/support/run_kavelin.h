#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// Runs the built `kavelin` executable (one folder above the test programs) without a display and
// waits for it. `stdinBytes` is written to its standard input; `env` replaces the environment.
struct CommandRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

CommandRun RunKavelin(const QStringList& arguments, const QByteArray& stdinBytes = {},
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
