#include "program/command_line.h"
#include "program/program.h"
#include "platform/font_setup_warmup.h"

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
  // Qt::AA_ShareOpenGLContexts is deliberately not set here: it would make Qt create an OpenGL
  // context with the application (tens of milliseconds on X11) for the browser view, which most
  // sessions never open. The mailbox window shares contexts when it is first made.
  FontSetupWarmUp fontSetup;
  QApplication app(argc, argv);
  fontSetup.Wait();
  QApplication::setApplicationName(QStringLiteral("Kavelin"));
  return RunMainWindow();
}
