// The notes window as a module: the launcher loads it, and with it Widgets, Gui and X11, only when
// no command word is given.
#include "platform/font_setup_warmup.h"
#include "program/program.h"
#include "program/program_identity.h"

#include <QApplication>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int kavelin_run_window(int argc, char** argv) {
  // The browser view refuses to start as root unless its sandbox is off.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Qt::AA_ShareOpenGLContexts is deliberately not set here: it would make Qt create an OpenGL
  // context with the application (tens of milliseconds on X11) for the browser view, which most
  // sessions never open. The mailbox window shares contexts when it is first made.
  FontSetupWarmUp fontSetup;
  QApplication app(argc, argv);
  fontSetup.Wait();
  QApplication::setApplicationName(QStringLiteral("Kavelin"));
  ApplyProgramIdentity();
  return RunMainWindow();
}
