#include "app/command_line.h"
#include "app/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <unistd.h>

int main(int argc, char** argv) {
  if (IsCommandLineInvocation(argc, argv)) {
    // The script engine needs an application object, even without a window.
    QCoreApplication app(argc, argv);
    return RunCommandLine(QCoreApplication::arguments()).value_or(1);
  }
  // The browser view refuses to start as root unless its sandbox is off.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kavelin"));
  return RunMainWindow();
}
