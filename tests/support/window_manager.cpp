#include "support/window_manager.h"

#include "support/x11_windows.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

// The name each manager gives itself on the screen (_NET_WM_NAME of its check window).
QString ScreenName(const QString& program) {
  return program == QLatin1String("xfwm4") ? QStringLiteral("Xfwm4") : QStringLiteral("Openbox");
}

}  // namespace

TestWindowManager::TestWindowManager(const QString& name) {
  if (name.isEmpty()) return;
  if (QStandardPaths::findExecutable(name).isEmpty()) {
    problem_ = name + QStringLiteral(" is not installed");
    return;
  }
  QString program = name;
  QStringList arguments;
  if (name == QLatin1String("xfwm4")) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
      problem_ = QStringLiteral("dbus-run-session is not installed (xfwm4 needs a session bus)");
      return;
    }
    program = QStringLiteral("dbus-run-session");
    arguments = {QStringLiteral("--"), name, QStringLiteral("--compositor=on")};
  }
  // A process group of its own, so the manager ends with whatever helpers it started.
  process_.setChildProcessModifier([] { ::setsid(); });
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.start(program, arguments);
  const QDeadlineTimer deadline(60000);
  while (x11::WindowManagerName() != ScreenName(name)) {
    if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
      problem_ = name + QStringLiteral(" did not take the screen");
      return;
    }
    QThread::msleep(50);
  }
}

TestWindowManager::~TestWindowManager() {
  if (process_.state() == QProcess::NotRunning) return;
  ::kill(-static_cast<pid_t>(process_.processId()), SIGTERM);
  if (!process_.waitForFinished(30000)) {
    ::kill(-static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished();
  }
  // The next manager, or none, finds the screen free.
  const QDeadlineTimer deadline(30000);
  while (!x11::WindowManagerName().isEmpty() && !deadline.hasExpired()) QThread::msleep(50);
}
