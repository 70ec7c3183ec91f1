/*
 * Runs the program once more under xvfb-run with the given variable set, so the second run sees
 * the variable and goes on to its tests.
 */
#include "support/under_xvfb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdio>

std::optional<int> RerunUnderXvfbUnlessInside(int argc, char** argv, const char* insideVariable, int timeoutMs) {
  if (qEnvironmentVariableIsSet(insideVariable)) return std::nullopt;
  const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
    std::printf("SKIP: xvfb-run or xdotool is missing\n");
    return 0;
  }
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(insideVariable), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  run.setProcessEnvironment(env);
  // The child's output appears on this process's own output.
  run.setProcessChannelMode(QProcess::ForwardedChannels);
  // -a lets xvfb-run pick a free display number.
  QStringList arguments{QStringLiteral("-a"), QString::fromLocal8Bit(argv[0])};
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  run.start(xvfbRun, arguments);
  // A child still running after timeoutMs, or one that crashed, reports 1.
  if (!run.waitForFinished(timeoutMs)) return 1;
  return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
}
